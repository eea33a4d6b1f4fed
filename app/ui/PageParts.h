// What the pages of the main window share: the window's pictures, labels,
// named controls and the caption-name-member rows their tables are made of.
// Only the main window's own files include it.
#pragma once

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <string>
#include <tuple>

#include "platform/ui/Translations.h"
#include "project/ShopProject.h"

namespace marlevo::ui {

// A control's caption (untranslated), its object name and the project member it edits.
template <typename T>
using LabelledMember = std::tuple<const char*, const char*, T ShopProject::*>;

inline QIcon Art(const QString& name) { return QIcon(":/marlevo/" + name + ".png"); }
inline QPixmap ArtPixmap(const QString& name) { return QPixmap(":/marlevo/" + name + ".png"); }
// An image button's face with its caption in the window's language.
inline QPixmap CaptionedArt(const QString& name) {
  return ArtPixmap(std::string(WindowLanguage()) == "de" ? name + "_de" : name);
}

inline QLabel* Label(const QString& text, QWidget* parent, QWidget* buddy = nullptr) {
  auto* l = new QLabel(text, parent);
  if (buddy) l->setBuddy(buddy);
  return l;
}

template <typename W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

inline QPushButton* ThemedButton(QWidget* parent, const char* name, const QString& caption, const QString& glyph,
                                 const QString& hint = {}) {
  auto* b = Named(new QPushButton(caption, parent), name);
  if (!glyph.isEmpty()) b->setIcon(Art(glyph));
  if (!hint.isEmpty()) b->setToolTip(hint);
  return b;
}

}  // namespace marlevo::ui
