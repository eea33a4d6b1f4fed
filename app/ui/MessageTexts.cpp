// The fixed texts and captions of the messages the window shows, most of
// them made by the core, which knows no translations. The window's prompter
// looks each message up in the context "Messages" as it shows it; this list
// only tells the translation tools which texts there are. A message that
// carries a file name or a reason is shown as it is.
#include <QtGlobal>

namespace marlevo::ui {
namespace {

[[maybe_unused]] const char* const kMessageTexts[] = {
    // captions
    QT_TRANSLATE_NOOP("Messages", "Error"),
    QT_TRANSLATE_NOOP("Messages", "Remove"),
    QT_TRANSLATE_NOOP("Messages", "File/New"),
    QT_TRANSLATE_NOOP("Messages", "File/Open"),
    QT_TRANSLATE_NOOP("Messages", "File/import"),
    QT_TRANSLATE_NOOP("Messages", "Quit program"),
    QT_TRANSLATE_NOOP("Messages", "Delete entry"),
    QT_TRANSLATE_NOOP("Messages", "Delete folder"),
    QT_TRANSLATE_NOOP("Messages", "Move"),
    QT_TRANSLATE_NOOP("Messages", "Publish"),
    QT_TRANSLATE_NOOP("Messages", "Print picture..."),
    QT_TRANSLATE_NOOP("Messages", "Order book"),
    // buttons
    QT_TRANSLATE_NOOP("Messages", "Do&n't save"),
    // texts
    QT_TRANSLATE_NOOP("Messages", "You have to select an output folder!"),
    QT_TRANSLATE_NOOP("Messages", "You have to select an output folder for the new and changes files!"),
    QT_TRANSLATE_NOOP("Messages", "Could not copy file!"),
    QT_TRANSLATE_NOOP("Messages", "Error: could not create file!"),
    QT_TRANSLATE_NOOP("Messages", "Error: could not open file!"),
    QT_TRANSLATE_NOOP("Messages", "You have not selected any graphic file!"),
    QT_TRANSLATE_NOOP("Messages", "Could not load graphic file!"),
    QT_TRANSLATE_NOOP("Messages", "All unsaved data will be lost!"),
    QT_TRANSLATE_NOOP("Messages", "If you quit the program now all data not saved will be lost!"),
    QT_TRANSLATE_NOOP("Messages",
                      "You will lose all product informations that are not already stored on hard disk!"),
    QT_TRANSLATE_NOOP("Messages", "Do you realy want to delete this shipping option?"),
    QT_TRANSLATE_NOOP("Messages", "Do you realy want to delete this payment option?"),
    QT_TRANSLATE_NOOP("Messages", "Do you realy want to delete this property?"),
    QT_TRANSLATE_NOOP("Messages", "A category cannot be moved into itself or into a category below it."),
    QT_TRANSLATE_NOOP("Messages", "Read beyond end of file"),
    QT_TRANSLATE_NOOP("Messages", "The help file is not installed beside the program."),
};

}  // namespace
}  // namespace marlevo::ui
