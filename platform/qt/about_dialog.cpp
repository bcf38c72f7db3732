/*
 * Draws the engine's logo in code and builds the about box around it: the logo beside a column
 * holding the engine name, a fixed description, the game's credit as plain selectable text and a
 * clickable link to the project page, with an OK button below. The dialog never opens the link
 * itself; it passes the clicked address to the `open_link` callback it was given.
 */
#include "platform/qt/about_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "platform/qt/project_page.h"

namespace vorane {

QPixmap DrawLogo(int size, qreal dpr) {
  // The backing image is sized in device pixels and then tagged with the ratio, so Qt shows it at
  // `size` logical pixels. For example, size 96 at ratio 2 gives a 192x192 image shown as 96x96,
  // while all drawing below uses the logical `s`.
  QPixmap pm(static_cast<int>(size * dpr), static_cast<int>(size * dpr));
  pm.setDevicePixelRatio(dpr);
  // A transparent fill lets the background show through at the rounded corners outside the tile.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  // A night-blue tile with a lighter horizon, like the sky of a title screen.
  QLinearGradient sky(0, 0, 0, s);
  sky.setColorAt(0.0, QColor(24, 28, 72));
  sky.setColorAt(0.7, QColor(70, 60, 140));
  sky.setColorAt(1.0, QColor(230, 150, 120));
  p.setPen(Qt::NoPen);
  p.setBrush(sky);
  p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);
  // A crescent moon.
  QPainterPath moon;
  moon.addEllipse(QPointF(s * 0.74, s * 0.26), s * 0.11, s * 0.11);
  QPainterPath bite;
  bite.addEllipse(QPointF(s * 0.79, s * 0.22), s * 0.10, s * 0.10);
  p.setBrush(QColor(255, 240, 190));
  // The bite circle is smaller and sits up and to the right of the moon, so subtracting it leaves
  // a crescent facing lower left.
  p.drawPath(moon.subtracted(bite));
  // The V: two strokes meeting low, like a page turning.
  QPen pen(Qt::white, s * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  QPainterPath v;
  v.moveTo(s * 0.22, s * 0.28);
  v.lineTo(s * 0.46, s * 0.78);
  v.lineTo(s * 0.66, s * 0.36);
  p.drawPath(v);
  return pm;
}

AboutDialog::AboutDialog(QWidget* parent, const QString& credit,
                         std::function<void(const QString&)> open_link)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Vorane について"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  auto* logo = new QLabel(this);
  // Passing the widget's own pixel ratio keeps the logo sharp on high-density screens.
  logo->setPixmap(DrawLogo(96, devicePixelRatioF()));
  logo->setAlignment(Qt::AlignTop);

  auto* name = new QLabel(QStringLiteral("<b style='font-size:16pt'>Vorane</b>"), this);
  auto* words = new QLabel(
      QStringLiteral("日本語のアドベンチャーゲーム (ビジュアルノベル) を遊ぶためのエンジンです。\n"
                     "ゲームは台本と絵と音のフォルダで、どのゲームも同じエンジンで動きます。"),
      this);
  words->setWordWrap(true);

  auto* credit_title = new QLabel(QStringLiteral("このゲームについて:"), this);
  credit_ = new QLabel(credit, this);
  // Plain text means the credit supplied by the game is shown literally and never read as HTML.
  credit_->setTextFormat(Qt::PlainText);
  credit_->setWordWrap(true);
  credit_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  credit_->setFrameShape(QFrame::StyledPanel);
  credit_->setMargin(6);

  const QString page = QString::fromLatin1(kProjectPage);
  // The address is HTML-escaped before it fills both the href and the visible text, so characters
  // such as & or quotes cannot break the markup.
  link_ = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(page.toHtmlEscaped()), this);
  link_->setTextFormat(Qt::RichText);
  link_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // The callback is captured by value, and an empty one is tolerated: clicking then does nothing.
  connect(link_, &QLabel::linkActivated, this, [open_link](const QString& url) {
    if (open_link) open_link(url);
  });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* text = new QVBoxLayout;
  text->addWidget(name);
  text->addWidget(words);
  text->addSpacing(8);
  text->addWidget(credit_title);
  text->addWidget(credit_);
  text->addSpacing(8);
  text->addWidget(link_);
  auto* top = new QHBoxLayout;
  top->addWidget(logo);
  top->addSpacing(12);
  // Stretch 1 gives the text column all the extra width, so the logo keeps its size.
  top->addLayout(text, 1);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addWidget(buttons);
  setMinimumWidth(420);
}

}  // namespace vorane
