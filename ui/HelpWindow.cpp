/*
 * Builds a help page in HTML from the live widget trees of the main window and an optional
 * parameters dialog, and shows it in a non-modal dialog. Groups walks a form, picks each visible
 * panel that directly holds controls, orders the panels by screen position and writes one table
 * per panel: each control's caption, a sentence for its kind and its tooltip. Caption finds a
 * control's nearest label to its left or above it. InstallHelp adds a "?" button and an F1
 * shortcut, which share one help window found by its object name and rebuild the page on every
 * opening, so the page follows the current tooltips and visibility.
 */
#include "ui/HelpWindow.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShortcut>
#include <QSlider>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <vector>

#include "ui/TFormParam.h"

namespace korvex {

namespace {

// Buttons of every kind, line edits, combo boxes and sliders are controls; any other widget may be
// a panel that holds them.
bool IsControl(const QWidget& w) {
  return qobject_cast<const QAbstractButton*>(&w) != nullptr ||
         qobject_cast<const QLineEdit*>(&w) != nullptr ||
         qobject_cast<const QComboBox*>(&w) != nullptr ||
         qobject_cast<const QSlider*>(&w) != nullptr;
}

// What using a control of this kind does; the hint says what it is for.
QString KindSentence(const QWidget& w) {
  // Radio and check buttons are also QAbstractButton, so they are tested before the plain button
  // case, or they would read as "Button".
  if (qobject_cast<const QRadioButton*>(&w))
    return QStringLiteral("Choice: click to choose it among its neighbours.");
  if (qobject_cast<const QCheckBox*>(&w))
    return QStringLiteral("Switch: a tick turns it on, the view follows at once.");
  if (qobject_cast<const QAbstractButton*>(&w)) return QStringLiteral("Button: a click runs it.");
  if (qobject_cast<const QLineEdit*>(&w))
    return QStringLiteral(
        "Field: type a value; the next command reads it, a bad value is named in a message.");
  if (qobject_cast<const QComboBox*>(&w)) return QStringLiteral("List: pick an entry.");
  if (qobject_cast<const QSlider*>(&w))
    return QStringLiteral("Track bar: drag the thumb, the drawing follows.");
  return {};
}

// The caption a user sees for a control: its own text, else the label just left of it or
// above it, else its name.
QString Caption(const QWidget& w) {
  // Qt marks a mnemonic with '&', so "&Set" shows as "Set".
  if (const auto* b = qobject_cast<const QAbstractButton*>(&w); b && !b->text().isEmpty())
    return b->text().remove(QLatin1Char('&'));
  const QWidget* parent = w.parentWidget();
  if (parent != nullptr) {
    const QLabel* best = nullptr;
    // Only labels closer than 40 pixels count.
    int bestDistance = 40;
    for (const QLabel* l :
         parent->findChildren<const QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (l->text().trimmed().isEmpty() || !l->isVisibleTo(parent)) continue;
      const QRect a = l->geometry(), b = w.geometry();
      int d = 1000;
      // A label to the left must overlap the control's height band and end no more than 2 pixels
      // past its left edge; one above gets 10 added, so at equal gaps of 5 the left label (5)
      // beats the one above (15).
      if (std::abs(a.center().y() - b.center().y()) <= b.height() && a.right() <= b.left() + 2)
        d = b.left() - a.right();
      else if (std::abs(a.center().x() - b.center().x()) <= b.width() && a.bottom() <= b.top() + 2)
        d = b.top() - a.bottom() + 10;
      // A label overlapping by up to 2 pixels gives a negative distance and is skipped; the 1000
      // of an unrelated label is never below the limit.
      if (d >= 0 && d < bestDistance) {
        bestDistance = d;
        best = l;
      }
    }
    if (best != nullptr) return best->text();
  }
  if (qobject_cast<const QAbstractButton*>(&w) != nullptr)
    return QStringLiteral("(picture button)");
  // A control found only by its object name, with no tooltip, is left out of the tables.
  return w.objectName();
}

QPoint TopLeftIn(const QWidget& w, const QWidget& root) { return w.mapTo(&root, QPoint(0, 0)); }

// One group per panel of the form that holds controls, in screen order.
void Groups(const QWidget& form, const QString& title, QString& html) {
  html += QStringLiteral("<h2>%1</h2>").arg(title.toHtmlEscaped());
  std::vector<const QWidget*> panels;
  // The search is recursive, so nested panels become groups of their own.
  for (const QWidget* w : form.findChildren<const QWidget*>()) {
    if (IsControl(*w) || !w->isVisibleTo(&form)) continue;
    // A panel whose controls are its own: at least one control among its direct children.
    bool holds = false;
    for (const QWidget* c : w->findChildren<const QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      holds = holds || IsControl(*c);
    if (holds) panels.push_back(w);
  }
  // Panels whose tops lie within 40 pixels of each other count as one row and go left to right.
  std::stable_sort(panels.begin(), panels.end(), [&](const QWidget* a, const QWidget* b) {
    const QPoint pa = TopLeftIn(*a, form), pb = TopLeftIn(*b, form);
    if (std::abs(pa.y() - pb.y()) > 40) return pa.y() < pb.y();
    return pa.x() < pb.x();
  });
  // The form's own strips, top to bottom.
  std::vector<const QWidget*> strips;
  // Row numbers in the headings are places in this list, counted from 1.
  for (const QWidget* w : form.findChildren<const QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (w->isVisibleTo(&form)) strips.push_back(w);
  std::stable_sort(strips.begin(), strips.end(),
                   [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
  std::map<const QWidget*, int> columns;
  for (const QWidget* p : panels) {
    QString rows;
    // Only the direct controls: nested panels have their own group.
    std::vector<const QWidget*> direct;
    for (const QWidget* c : p->findChildren<const QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (IsControl(*c)) direct.push_back(c);
    // Controls are read column by column: left edges within 30 pixels form one column, read top to
    // bottom.
    std::stable_sort(direct.begin(), direct.end(), [&](const QWidget* a, const QWidget* b) {
      const QPoint pa = TopLeftIn(*a, form), pb = TopLeftIn(*b, form);
      if (std::abs(pa.x() - pb.x()) > 30) return pa.x() < pb.x();
      return pa.y() < pb.y();
    });
    for (const QWidget* w : direct) {
      if (!w->isVisibleTo(&form)) continue;
      if (w->toolTip().isEmpty() && Caption(*w) == w->objectName()) continue;
      rows += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td><td>%3</td></tr>")
                  .arg(Caption(*w).toHtmlEscaped(), KindSentence(*w).toHtmlEscaped(),
                       w->toolTip().toHtmlEscaped());
    }
    if (rows.isEmpty()) continue;
    // The strip of the form the panel lies in (top to bottom) and its place in that strip.
    const QWidget* strip = p;
    // Climbs to the ancestor that is a direct child of the form; a panel that is itself one is its
    // own strip.
    while (strip->parentWidget() != nullptr && strip->parentWidget() != &form)
      strip = strip->parentWidget();
    const int row =
        static_cast<int>(std::find(strips.begin(), strips.end(), strip) - strips.begin()) + 1;
    // Panel numbers count only panels that wrote rows, in the sorted order, separately for each
    // strip.
    const int column = ++columns[strip];
    const QString head =
        p->toolTip().isEmpty() ? QString() : QStringLiteral(" — ") + p->toolTip().toHtmlEscaped();
    html += QStringLiteral(
                "<h3>Row %1, panel %2%3</h3><table cellspacing=0 cellpadding=3 border=1>%4</table>")
                .arg(row)
                .arg(column)
                .arg(head, rows);
  }
}

// Static text about drawing, lecture keys and the mouse, appended after the control tables.
const char* MousePage =
    "<h2>Drawing</h2><p>The charts are drawn on the window's canvas at start, and every command, "
    "animation and lecture slide works there. The <b>OpenGL</b> switch draws them through the "
    "graphics card instead; it is off at start and no demonstration needs it.</p>"
    "<h2>Lecture keys and the mouse</h2><table cellspacing=0 cellpadding=3 border=1>"
    "<tr><td><b>PgDn</b> or <b>Space</b></td><td>the next lecture slide (during an animation: end "
    "it and go on)</td></tr>"
    "<tr><td><b>PgUp</b></td><td>the previous lecture slide</td></tr>"
    "<tr><td><b>F1</b></td><td>this help</td></tr>"
    "<tr><td><b>drag</b> with the left button</td><td>turns the chart's view</td></tr>"
    "<tr><td><b>wheel</b></td><td>zooms the chart under the cursor</td></tr>"
    "<tr><td><b>click</b> a node of the reciprocal chart</td><td>selects it: a yellow halo, its "
    "readout "
    "(d, |Q|, Bragg angle, |F|, &chi;0, &chi;h, the angles of incidence and exit, whether and why "
    "it can be "
    "reached in the Bragg and Laue cases) and its lattice planes in the real-space chart; a click "
    "on empty "
    "space drops the selection</td></tr>"
    "<tr><td><b>hover</b> over a node</td><td>the same readout as a tooltip</td></tr>"
    "<tr><td><b>double click</b> a node</td><td>makes it the current reflection (h k l and \"Set "
    "hkl\")</td></tr>"
    "<tr><td><b>double click</b> elsewhere in a chart</td><td>chooses that chart for the "
    "toolbar</td></tr>"
    "</table>";

}  // namespace

// The main window comes first and the dialog, when given, second; an empty window title is
// replaced by a fixed one.
QString HelpHtml(const QWidget& mainWindow, const QWidget* parametersDialog) {
  QString html = QStringLiteral("<html><body>");
  Groups(
      mainWindow,
      mainWindow.windowTitle().isEmpty() ? QStringLiteral("Main window") : mainWindow.windowTitle(),
      html);
  if (parametersDialog != nullptr) {
    Groups(*parametersDialog,
           parametersDialog->windowTitle().isEmpty() ? QStringLiteral("Parameters")
                                                     : parametersDialog->windowTitle(),
           html);
  }
  html += QString::fromUtf8(MousePage);
  html += QStringLiteral("</body></html>");
  return html;
}

// Parented to the main window, so findChild in InstallHelp finds it and the main window owns it;
// non-modal, so the user can keep working beside it.
THelpWindow::THelpWindow(QWidget& mainWindow, const QWidget* parametersDialog)
    : QDialog(&mainWindow),
      main_(mainWindow),
      params_(parametersDialog),
      browser_(new QTextBrowser(this)) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(QStringLiteral("Help"));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(browser_);
  resize(820, 640);
}

void THelpWindow::ShowHelp() {
  // Rebuilt on each call, so controls shown, hidden or retitled since the last opening are listed
  // as they are now.
  browser_->setHtml(HelpHtml(main_, params_));
  show();
  raise();
  activateWindow();
}

QString THelpWindow::Html() const { return browser_->toHtml(); }

void InstallHelp(QWidget& mainWindow, QWidget& aboutButton) {
  auto* button = new QToolButton(aboutButton.parentWidget());
  button->setObjectName(QStringLiteral("ButtonHelp"));
  button->setText(QStringLiteral("?"));
  button->setToolTip(
      QStringLiteral("Help: every control with its hint, the lecture keys and the mouse (F1)"));
  button->setAutoRaise(true);
  // Sits 4 pixels right of the about button, in the same parent and at the same size.
  button->setGeometry(aboutButton.x() + aboutButton.width() + 4, aboutButton.y(),
                      aboutButton.width(), aboutButton.height());
  button->show();
  // Shared by the button and F1; mainWindow as the connections' context ends them when the window
  // is destroyed, so the captured reference is not used after that.
  const auto open = [&mainWindow] {
    // The object name set in the constructor lets every later call reuse the first help window
    // instead of creating another.
    auto* help = mainWindow.findChild<THelpWindow*>(QStringLiteral("HelpWindow"));
    // When FormParam is null, the page has no parameters section.
    if (help == nullptr) help = new THelpWindow(mainWindow, FormParam);
    help->ShowHelp();
  };
  QObject::connect(button, &QToolButton::clicked, &mainWindow, open);
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), &mainWindow);
  // An application-wide context makes F1 work in every window of the program, the parameters
  // dialog included.
  f1->setContext(Qt::ApplicationShortcut);
  QObject::connect(f1, &QShortcut::activated, &mainWindow, open);
}

}  // namespace korvex
