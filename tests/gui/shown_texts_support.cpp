/*
 * Supplies the two halves of a search for untranslated captions: the English texts that have a
 * different German one, read from the translation source, and the texts a widget tree shows. Both
 * leave out the '&' keyboard marks, so a caller can look up the entries of one in the other
 * directly. The widget texts come paired with the object name and class they were found on, which
 * a caller can use to tell where a text stands.
 */
#include "ShownTexts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>

namespace marlevo::testing {

// The English texts of the translation file whose German differs from them,
// with the keyboard marks taken out, as a button shows them.
QSet<QString> EnglishTextsWithAGermanOne() {
  QFile file(QStringLiteral(MARLEVO_SOURCE_DIR "/app/translations/marlevo_de.ts"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  const QString ts = QString::fromUtf8(file.readAll());
  QSet<QString> english;
  // The optional middle group skips a translator's comment between source and translation, and the
  // dot matches line ends so that texts of several lines are found too.
  const QRegularExpression message("<source>(.*?)</source>\\s*(?:<comment>.*?</comment>\\s*)?<translation>(.*?)</translation>",
                                   QRegularExpression::DotMatchesEverythingOption);
  auto unescape = [](QString t) {
    // "&amp;" is replaced last. Done first, it would turn "&amp;lt;" into "&lt;" and then into
    // "<", although the text means a literal "&lt;".
    return t.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'").replace("&amp;", "&");
  };
  for (auto it = message.globalMatch(ts); it.hasNext();) {
    const auto m = it.next();
    // The mark is taken out after unescaping, because the file writes it as "&amp;": "&amp;File"
    // becomes "&File" and then "File".
    if (m.captured(1) != m.captured(2)) english.insert(unescape(m.captured(1)).remove('&'));
  }
  return english;
}

// Walks the root and its descendants and lists their non-empty texts, hidden widgets included, so
// pages that are not in front are covered as well.
QList<QPair<QString, QString>> ShownTexts(QWidget* root) {
  QList<QPair<QString, QString>> texts;
  auto add = [&](QWidget* w, const QString& t) {
    if (!t.isEmpty()) texts.append({w->objectName() + "/" + w->metaObject()->className(), QString(t).remove('&')});
  };
  QList<QWidget*> all = root->findChildren<QWidget*>();
  // findChildren leaves out the widget it is called on, and the root's own window title is wanted
  // too.
  all.prepend(root);
  // The tests are separate and not an else chain, because one widget can contribute several texts,
  // such as a button's caption and its tool tip.
  for (QWidget* w : all) {
    if (w->isWindow()) add(w, w->windowTitle());
    if (auto* l = qobject_cast<QLabel*>(w)) add(w, l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) add(w, b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) add(w, g->title());
    if (auto* e = qobject_cast<QLineEdit*>(w)) add(w, e->placeholderText());
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) add(w, e->placeholderText());
    if (auto* t = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < t->count(); ++i) add(w, t->tabText(i));
    if (auto* tree = qobject_cast<QTreeWidget*>(w))
      for (int i = 0; i < tree->columnCount(); ++i) add(w, tree->headerItem()->text(i));
    if (auto* c = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i) add(w, c->itemText(i));
    add(w, w->toolTip());
  }
  return texts;
}

}  // namespace marlevo::testing
