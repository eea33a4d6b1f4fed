#include "app/ui/AboutBox.h"

#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/Version.h"

namespace marlevo::ui {

QString TAboutBox::WithYear(QString text, int year) {
  const int at = text.indexOf(QLatin1String("XXXX"));
  // Text without "XXXX" comes back unchanged. The year is padded with zeros, so 2025 gives "2025"
  // and 987 gives "0987".
  if (at >= 0) text.replace(at, 4, QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')));
  return text;
}

TAboutBox::TAboutBox(QWidget* parent, std::function<void()> openWebSite) : QDialog(parent) {
  setObjectName("AboutBox");
  setWindowTitle(tr("Info"));
  setFixedSize(664, 453);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(8, 8, 8, 8);

  auto* panel = new QFrame(this);
  panel->setObjectName("Panel1");
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  // A child widget does not paint its palette's window colour by itself, so the colour set below
  // would not show without this.
  panel->setAutoFillBackground(true);
  QPalette pal = panel->palette();
  pal.setColor(QPalette::Window, QColor(0xF0, 0xCA, 0xA6));
  panel->setPalette(pal);
  auto* h = new QHBoxLayout(panel);
  auto* picture = new QLabel(panel);
  picture->setObjectName("ProgramIcon");
  picture->setPixmap(QPixmap(":/marlevo/about.png"));
  picture->setFixedSize(306, 322);
  picture->setScaledContents(true);
  h->addWidget(picture);

  auto* texts = new QVBoxLayout;
  auto* headline = new QLabel(QString::fromLatin1(kApplicationTitle), panel);
  headline->setObjectName("ProductName");
  QFont hf("Arial Narrow");
  hf.setPixelSize(24);
  hf.setBold(true);
  headline->setFont(hf);
  texts->addWidget(headline);
  auto* body = new QLabel(tr("The shop builder for small traders: keep your catalogue, design your pages and "
      "create a complete web shop of static HTML pages, ready to upload."),
      panel);
  body->setWordWrap(true);
  texts->addWidget(body);
  // The maker's name is filled in before the year. A translation must keep "XXXX", or the line
  // shows no year.
  copyright_ = new QLabel(
      WithYear(tr("Copyright \u00A9 XXXX %1. All rights reserved.").arg(kMakerName), QDate::currentDate().year()),
      panel);
  copyright_->setObjectName("Copyright");
  copyright_->setWordWrap(true);
  texts->addWidget(copyright_);
  auto* contact = new QLabel(QString("%1\n1 Example Street, 12345 Sampletown\ninfo@example.com").arg(kMakerName), panel);
  contact->setWordWrap(true);
  texts->addWidget(contact);
  texts->addStretch(1);
  auto* web = new QPushButton(QIcon(":/marlevo/www.png"), "www.example.com", panel);
  web->setObjectName("WebBtn");
  web->setCursor(Qt::PointingHandCursor);
  // The function is captured by value because the constructor's parameter is gone by the time of a
  // click. With an empty function the button does nothing.
  connect(web, &QPushButton::clicked, this, [openWebSite] {
    if (openWebSite) openWebSite();
  });
  texts->addWidget(web, 0, Qt::AlignLeft);
  h->addLayout(texts, 1);
  v->addWidget(panel, 1);

  auto* ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), tr("OK"), this);
  ok->setObjectName("OKButton");
  ok->setFixedSize(181, 37);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  v->addWidget(ok, 0, Qt::AlignHCenter);
}

}  // namespace marlevo::ui
