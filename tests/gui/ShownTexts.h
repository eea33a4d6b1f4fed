// What the window tests read off a window: the texts it shows, and the
// English texts that have a German translation.
#pragma once

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QWidget>

namespace marlevo::testing {

// The English texts of the window's German translation whose German differs
// from them, keyboard marks taken out, as a button shows them.
QSet<QString> EnglishTextsWithAGermanOne();

// Every text a window and its children show a user (titles, labels, buttons,
// group titles, placeholders, tab and list headers, list items, tool tips),
// keyboard marks taken out, each with the object and class showing it.
QList<QPair<QString, QString>> ShownTexts(QWidget* root);

}  // namespace marlevo::testing
