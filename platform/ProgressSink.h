// Where long operations report how far they are. SetProStatus takes a
// percentage; Pump lets a window repaint between two blocks of a copy.
// A null sink is allowed everywhere a sink is taken: use Report().
#pragma once

namespace marlevo {

class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void SetProStatus(int percent) = 0;
  virtual void Pump() {}
};

// Helpers that accept a missing sink.
inline void Report(ProgressSink* sink, int percent) {
  if (sink) sink->SetProStatus(percent);
}
inline void Pump(ProgressSink* sink) {
  if (sink) sink->Pump();
}

}  // namespace marlevo
