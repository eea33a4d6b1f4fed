/*
 * Keeps the selected entry, value_ and html_ in step by letting changes of value_ run through
 * setColorValue, which looks up the entry by identifier, selects it and derives the HTML text.
 * Entries carry their identifier in a role of their own, apart from the translated display name,
 * and EntryColour turns it back into a colour, except for the custom slot, which follows value_. A
 * user's pick arrives in EntryPicked, which updates the colour before it emits OnChange. The
 * delegate and paintEvent both draw through DrawEntry, so the list and the closed box look alike.
 */
#include "project/ui/HtmlColorComboBox.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>


namespace marlevo::ui {

namespace {

struct NamedColour {
  ColourValue value;  // 0x00BBGGRR
  const char* identifier;
  const char* names[3];  // English, German, French (UTF-8 here; Windows-1252 in the model)
};

// The sixteen named colours and the custom slot, in list order.
const NamedColour kColours[THtmlColorComboBox::kEntryCount] = {
    {0x000000, "clBlack", {"Black", "Schwarz", "Noir"}},
    {0x000080, "clMaroon", {"Maroon", "Dunkelrot", "Rouge foncé"}},
    {0x008000, "clGreen", {"Green", "Grün", "Vert"}},
    {0x008080, "clOlive", {"Olive", "Oliv", "Marron clair"}},
    {0x800000, "clNavy", {"Navy", "Dunkelblau", "Bleu foncé"}},
    {0x800080, "clPurple", {"Purple", "Purpur", "Violet"}},
    {0x808000, "clTeal", {"Teal", "Grünblau", "Bleu-vert"}},
    {0x808080, "clGray", {"Gray", "Grau", "Gris"}},
    {0xC0C0C0, "clSilver", {"Silver", "Silber", "Argenté"}},
    {0x0000FF, "clRed", {"Red", "Rot", "Rouge"}},
    {0x00FF00, "clLime", {"Lime", "Hellgrün", "Vert"}},
    {0x00FFFF, "clYellow", {"Yellow", "Gelb", "Jaune"}},
    {0xFF0000, "clBlue", {"Blue", "Blau", "Bleu"}},
    {0xFF00FF, "clFuchsia", {"Fuchsia", "Rosa", "Fuchsia"}},
    {0xFFFF00, "clAqua", {"Aqua", "Hellblau", "Vert d'eau"}},
    {0xFFFFFF, "clWhite", {"White", "Weiß", "Blanc"}},
    {0xFFFFFF, "clWhite", {"More...", "Mehr...", "Autres...."}},
};

constexpr int kIdentifierRole = Qt::UserRole + 1;

QColor ToQColor(ColourValue value) {
  const ColourValue rgb = ColorToRGB(value);
  return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
}

ColourValue FromQColor(const QColor& c) {
  // Red goes into the lowest byte: red 255, green 128, blue 0 gives 0x000080FF.
  return static_cast<ColourValue>(c.red()) | (static_cast<ColourValue>(c.green()) << 8) |
         (static_cast<ColourValue>(c.blue()) << 16);
}

// The value an identifier names: a table name or "$" with hexadecimal digits.
bool ValueOfIdentifier(const QString& identifier, ColourValue& value) {
  for (int i = 0; i < THtmlColorComboBox::kCustomEntry; ++i)
    if (identifier == QLatin1String(kColours[i].identifier)) {
      value = kColours[i].value;
      return true;
    }
  if (!identifier.startsWith('$')) return false;
  bool ok = false;
  // "$00C08040" parses to 0x00C08040, that is blue 0xC0, green 0x80, red 0x40. If the rest is no
  // hexadecimal number, value becomes 0 and the result is false.
  value = identifier.mid(1).toUInt(&ok, 16);
  return ok;
}

// Draws one entry: a framed swatch from (L+4, T+1) to x = 24 and the name
// from L+30, vertically centred, "&" shown as it is.
void DrawEntry(QPainter& p, const QRect& r, const QColor& fill, const QColor& textColour, const QColor& swatch,
               const QString& name) {
  p.fillRect(r, fill);
  // The right edge is the fixed x 23 and ignores r.left(), so the rectangle must start near x 0.
  // With left 0 the fill covers x 4 to 23, and the one-pixel frame of drawRect ends one column
  // further, at 24.
  const QRect box(QPoint(r.left() + 4, r.top() + 1), QPoint(24 - 1, r.bottom() - 1));
  p.fillRect(box, swatch);
  p.setPen(Qt::black);
  p.setBrush(Qt::NoBrush);
  p.drawRect(box);
  p.setPen(textColour);
  const QRect textRect(QPoint(r.left() + 30, r.top()), r.bottomRight());
  p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, name);
}

class EntryDelegate : public QStyledItemDelegate {
 public:
  explicit EntryDelegate(THtmlColorComboBox* box) : QStyledItemDelegate(box), box_(box) {}

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& pal = option.palette;
    p->save();
    DrawEntry(*p, option.rect, selected ? pal.highlight().color() : pal.base().color(),
              selected ? pal.highlightedText().color() : pal.text().color(), ToQColor(box_->EntryColour(index.row())),
              index.data(Qt::DisplayRole).toString());
    p->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int h = option.fontMetrics.height() + 4;
    return QSize(30 + option.fontMetrics.horizontalAdvance(index.data().toString()) + 8, h);
  }

 private:
  THtmlColorComboBox* box_;
};

}  // namespace

THtmlColorComboBox::THtmlColorComboBox(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new EntryDelegate(this));
  setMinimumWidth(120);
  FillList();
  // activated comes from user picks only, also when the selected entry is picked again, so
  // "More..." can reopen the dialog; setCurrentIndex does not lead to EntryPicked.
  connect(this, qOverload<int>(&QComboBox::activated), this, &THtmlColorComboBox::EntryPicked);
}

void THtmlColorComboBox::FillList() {
  // Filling again (a second creation) leaves the 17 entries once, with the
  // entry of ColorValue selected.
  const QSignalBlocker block(this);
  clear();
  for (int i = 0; i < kEntryCount; ++i) {
    addItem(EntryName(i, language_));
    setItemData(i, QString::fromLatin1(kColours[i].identifier), kIdentifierRole);
  }
  setCurrentIndex(0);
}

QString THtmlColorComboBox::ColorIdentifier(ColourValue value) {
  for (int i = 0; i < kCustomEntry; ++i)
    if (kColours[i].value == value) return QString::fromLatin1(kColours[i].identifier);
  // An unnamed value such as 0x00C08040 gives "$00C08040", which ValueOfIdentifier can read back.
  return QStringLiteral("$%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

QString THtmlColorComboBox::EntryName(int entry, TCLanguage language) {
  if (entry < 0 || entry >= kEntryCount) return {};
  const int column = language == TCLanguage::lgDeutsch ? 1 : language == TCLanguage::lgFrensh ? 2 : 0;
  return QString::fromUtf8(kColours[entry].names[column]);
}

QString THtmlColorComboBox::EntryItemText(int entry) const { return itemData(entry, kIdentifierRole).toString(); }

ColourValue THtmlColorComboBox::EntryColour(int entry) const {
  // The slot's stored identifier is not read: it is clWhite until an unnamed colour has been set,
  // while value_ may be another colour.
  if (entry == kCustomEntry) return value_;
  ColourValue v = 0;
  ValueOfIdentifier(EntryItemText(entry), v);
  return v;
}

void THtmlColorComboBox::setLanguage(TCLanguage language) {
  language_ = language;
  for (int i = 0; i < count(); ++i) setItemText(i, EntryName(i, language));
  update();
}

void THtmlColorComboBox::setColorValue(ColourValue v) {
  const ColourValue previous = value_;
  const QString id = ColorIdentifier(v);
  int found = -1;
  // The last slot is left out because its identifier may equal a named one: at the start it is
  // clWhite, yet white has to select entry 15, not 16.
  for (int i = 0; i < count() - 1; ++i)
    if (EntryItemText(i) == id) found = i;  // the last match wins
  const QSignalBlocker block(this);
  if (found < 0) {
    // An unnamed colour needs the custom slot at index 16. Without the full list the call gives
    // up, and value, HTML text and selection stay as they were.
    if (count() != kEntryCount) {
      value_ = previous;
      return;
    }
    setItemData(kCustomEntry, id, kIdentifierRole);
    found = kCustomEntry;
  }
  setCurrentIndex(found);
  value_ = v;
  html_ = HtmlTextOfColour(v);
  update();
}

void THtmlColorComboBox::setHTMLcolor(const std::string& text) {
  ColourSetting s{value_, html_};
  s.SetHtml(text);
  if (s.value != value_) setColorValue(s.value);
  // Assigned last because setColorValue overwrites html_ with the text derived from the value.
  html_ = s.html;
}

void THtmlColorComboBox::EntryPicked(int index) {
  if (index == kCustomEntry) {
    QColorDialog dialog(ToQColor(value_), this);
    // The dialog lives in this block, so ColorDlg points to it only while exec() runs.
    ColorDlg = &dialog;
    dialog.setOption(QColorDialog::DontUseNativeDialog, false);
    // A named colour chosen in the dialog leaves the custom slot: pure red selects entry 9.
    if (dialog.exec() == QDialog::Accepted) setColorValue(FromQColor(dialog.selectedColor()));
    ColorDlg = nullptr;
    // Cancelled: the value stays and the custom slot stays selected.
    if (currentIndex() != kCustomEntry) {
      const QSignalBlocker block(this);
      setCurrentIndex(currentIndex());
    }
  } else if (index >= 0) {
    setColorValue(EntryColour(index));
  }
  emit OnChange();
}

void THtmlColorComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  // Text and icon are emptied because DrawEntry paints the content itself.
  opt.currentText.clear();
  opt.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, opt);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
  const int entry = currentIndex();
  if (entry < 0) return;
  // The swatch keeps its fixed right edge relative to the field's left.
  QRect r = field;
  painter.save();
  // DrawEntry counts its swatch edge from x 0, so the origin moves to the field's left and r
  // starts at 0. For a field at x 3 the swatch fill then ends at widget x 26.
  painter.translate(r.left(), 0);
  r.moveLeft(0);
  const bool focused = hasFocus();
  const QColor fill = focused ? palette().highlight().color() : palette().base().color();
  const QColor text = focused ? palette().highlightedText().color() : palette().text().color();
  DrawEntry(painter, r.adjusted(0, 1, 0, -1), fill, text, ToQColor(EntryColour(entry)), itemText(entry));
  painter.restore();
}

}  // namespace marlevo::ui
