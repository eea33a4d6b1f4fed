// File dialog filters. The core describes them as "description|patterns"
// pairs joined by '|', with the patterns of one pair separated by ';'
// ("Pictures (*.jpg;*.png)|*.jpg;*.png|All files (*.*)|*.*"); Qt's file
// dialogs take one "description (patterns)" text per pair.
#pragma once

#include <QStringList>
#include <string>

namespace marlevo::ui {

// One Qt name filter per pair, its description in the window's language.
// "*.*" becomes "*" (Linux file names need no dot), and each extension
// pattern is also given in capitals, since the file system tells "a.JPG"
// from "a.jpg". A pair without patterns is dropped.
QStringList QtNameFilters(const std::string& pipeFilter);

}  // namespace marlevo::ui
