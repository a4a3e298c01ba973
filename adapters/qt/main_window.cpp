// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QIcon>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QUrl>
#include <cstring>

#include "adapters/qt/classic_look.h"
#include "adapters/qt/classic_view.h"
#include "adapters/qt/closing_keys.h"
#include "adapters/qt/control_colours_qt.h"
#include "adapters/qt/identification_dialog.h"
#include "adapters/qt/info_windows.h"
#include "adapters/qt/message_log.h"
#include "adapters/qt/on_air_strip.h"
#include "adapters/qt/recording_drop.h"
#include "adapters/qt/static_control.h"
#include "adapters/qt/station_scroll_bar.h"
#include "adapters/qt/status_line.h"
#include "adapters/qt/test_picture.h"
#include "adapters/qt/transmit_plan_dialog.h"
#include "adapters/qt/window_placement.h"

// The resources live in a static library: name them, or the linker leaves them out.
static void loadResources() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function stands outside
    // the unnamed one below.
    Q_INIT_RESOURCE(kora);
}

namespace {

QRect toQRect(const PixelRect& r) {
    return QRect(r.x, r.y, r.w, r.h);
}

// The window font: 8-point sans serif, narrowed where needed so that its average letter is
// as wide as the layout's units assume (kBaseUnitX pixels), else captions overrun their
// controls.
QFont stationWindowFont(int points) {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(points);
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const double average = QFontMetricsF(font).horizontalAdvance(letters) / letters.size();
    // The stretch is a percentage: with a base of 6 pixels and an average of 7.5 it is 80.
    // Truncating errs on the narrow side, and a font that is narrow enough already is left alone.
    if (average > kBaseUnitX) font.setStretch(static_cast<int>(100.0 * kBaseUnitX / average));
    return font;
}

// As rich text a long tooltip is broken into lines, not one line across the screen.
QString wrappedTip(const char* tip) {
    // The tip is escaped before the paragraph tags go around it, so its own characters are shown
    // as written.
    return QStringLiteral("<p>") + QString::fromUtf8(tip).toHtmlEscaped() + QStringLiteral("</p>");
}

void setWidgetColours(QWidget* widget, const QColor& text, const QColor& fill) {
    QPalette palette = widget->palette();
    // Without a group, setColor() sets the active, inactive and disabled colours together, so the
    // grey for the disabled state has to be set after these lines.
    palette.setColor(widget->foregroundRole(), text);
    palette.setColor(QPalette::WindowText, text);
    // A greyed option shows grey text whatever its palette colour.
    palette.setColor(QPalette::Disabled, widget->foregroundRole(), classic::kGreyText);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, classic::kGreyText);
    palette.setColor(widget->backgroundRole(), fill);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Gives a control the colours the description has for its paint; without any it keeps the look it
// was made with. The casts rely on buildControls() making a StationScrollBar for a scroll bar and
// a StaticControl for the kinds that fall to the default case.
void paintFromPalette(QWidget* widget, const ControlSpec& spec,
                      const WindowDescription& description) {
    const std::optional<ControlColours> colours = description.colours(spec.paint);
    if (!colours) return;
    const PaintColours paint = toPaintColours(*colours);
    switch (spec.kind) {
        case ControlKind::pushButton:
        case ControlKind::optionButton:
        case ControlKind::checkBox:
            setWidgetColours(widget, paint.text, paint.background);
            break;
        case ControlKind::scrollBar:
            static_cast<StationScrollBar*>(widget)->setTroughColour(paint.background);
            break;
        default:
            static_cast<StaticControl*>(widget)->setColours(paint);
            break;
    }
}

}  // namespace

// The client area: the window background, and the RX picture as last painted. The screen
// frame above it leaves its inside open, so the picture shows through.
class MainWindow::ClientArea : public QWidget {
  public:
    ClientArea(const PixelRect& rxArea, QWidget* parent)
        : QWidget(parent), area_(rxArea), rx_(rxArea.w, rxArea.h, QImage::Format_BGR888) {}

    // Takes the whole picture, area_.h rows of area_.w * 3 bytes without padding, blue first as in
    // the image's format. The first row given is the lowest: with 4 rows, row 0 goes to image row
    // 3. Rows are copied one by one because QImage pads its own to four bytes.
    void setRxRows(const uint8_t* bottomUpRows) {
        const int rowBytes = area_.w * 3;
        for (int row = 0; row < area_.h; ++row) {
            std::memcpy(rx_.scanLine(area_.h - 1 - row), bottomUpRows + row * rowBytes, rowBytes);
        }
        painted_ = true;
        update(toQRect(area_));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!painted_) return;
        QPainter painter(this);
        painter.drawImage(area_.x, area_.y, rx_);
    }

  private:
    PixelRect area_;
    QImage rx_;
    // The pixels of a new QImage are not initialised, so nothing of rx_ is drawn until the first
    // rows have arrived.
    bool painted_ = false;
};

MainWindow::MainWindow(const WindowDescription& description, Dispatch dispatch,
                       WindowActions actions)
    : description_(description), dispatch_(std::move(dispatch)), actions_(std::move(actions)) {
    // Has to come before the icons below are loaded, as their ":/kora/" paths are found only once
    // the resources are registered.
    loadResources();
    setWindowTitle(QString::fromUtf8(description_.caption));
    QIcon icon;
    icon.addFile(QStringLiteral(":/kora/icon32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/kora/icon16.png"), QSize(16, 16));
    setWindowIcon(icon);

    // Made before buildControls(), which gives the controls this widget as their parent and so
    // their font and their coordinates.
    client_ = new ClientArea(description_.rxPictureArea, this);
    client_->setFont(stationWindowFont(description_.fontPoints));
    QPalette palette = client_->palette();
    palette.setColor(QPalette::Window, fromRgb(description_.background));
    client_->setPalette(palette);
    client_->setAutoFillBackground(true);
    setCentralWidget(client_);
    buildControls();
    buildMenus();
    new ClosingKeys(this);
    // Must follow buildMenus(), since it places its menu relative to the last one there.
    addWindowMenu();
    // A sound file dropped on the RX screen, or near it, is received.
    new RecordingDrop(client_, toQRect(description_.rxPictureArea).adjusted(-40, -30, 40, 40),
                      [this](const QString& path) {
                          if (!destroyed_) give(OpenRecording{path.toStdString()});
                      });
    setAcceptDrops(true);

    const PixelRect client =
        dialogToPixels({0, 0, description_.widthUnits, description_.heightUnits});
    // The layout's size is that of the client area, so the menu bar's height is added; otherwise
    // the bar would take its room from the controls.
    resize(client.w, client.h + menuBar()->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

MainWindow::~MainWindow() = default;

// Makes one widget for each entry of the layout table, in the table's order, and ties it to its
// id: clicks go to command(), scroll bar moves to sendScroll. The widgets stay in controls_, and
// those with an id are also found through byId_.
void MainWindow::buildControls() {
    const auto sendScroll = [this](int id, ScrollAction action, uint16_t position) {
        if (destroyed_) return;
        // The description supplies the command for this scroll bar; only the action and the
        // position are filled in here. An id with no command, or with one that is not a Scroll,
        // sends nothing.
        std::optional<StationCommand> given = description_.commandOf(id);
        auto* scroll = given ? std::get_if<Scroll>(&*given) : nullptr;
        if (!scroll) return;
        scroll->action = action;
        scroll->position = position;
        give(*scroll);
    };
    for (const ControlSpec& spec : description_.controls) {
        QWidget* widget = nullptr;
        switch (spec.kind) {
            case ControlKind::pushButton: {
                auto* button = new QPushButton(captionText(spec.caption), client_);
                // clicked comes from the user alone: setChecked() does not emit it. So when
                // setCheck() shows a new state on a button, an option or a check box, no command
                // goes back to the station.
                connect(button, &QPushButton::clicked, this, [this, id = spec.id] { command(id); });
                widget = button;
                break;
            }
            case ControlKind::optionButton: {
                auto* option = new QRadioButton(captionText(spec.caption), client_);
                connect(option, &QRadioButton::clicked, this,
                        [this, id = spec.id] { command(id); });
                widget = option;
                break;
            }
            case ControlKind::checkBox: {
                auto* check = new QCheckBox(captionText(spec.caption), client_);
                connect(check, &QCheckBox::clicked, this, [this, id = spec.id] { command(id); });
                widget = check;
                break;
            }
            case ControlKind::scrollBar:
                widget = new StationScrollBar(
                    spec.id, (spec.style & kVertical) ? Qt::Vertical : Qt::Horizontal, sendScroll,
                    client_);
                break;
            default:
                widget = new StaticControl(spec, client_);
                break;
        }
        widget->setObjectName(QString::fromUtf8(spec.name));
        if (const char* tip = description_.tipOf ? description_.tipOf(spec.name) : nullptr) {
            widget->setToolTip(wrappedTip(tip));
        }
        paintFromPalette(widget, spec, description_);
        widget->setGeometry(toQRect(dialogToPixels(spec.rect)));
        // Labels, pictures and group boxes keep the focus policy they were made with. The others
        // take the focus by Tab and click, or by click alone when the layout gives them no tab
        // stop.
        if (spec.kind != ControlKind::label && spec.kind != ControlKind::picture &&
            spec.kind != ControlKind::groupBox) {
            widget->setFocusPolicy((spec.style & kTabStop) ? Qt::StrongFocus : Qt::ClickFocus);
        }
        controls_.push_back(widget);
        // Controls marked kUnnamedId have no id of their own and would overwrite each other here,
        // so controlById() does not find them.
        if (spec.id != kUnnamedId) byId_[spec.id] = widget;
    }

    // at() throws when the layout has no control with the title's id, so a description must
    // contain one, and of a kind made as a StaticControl.
    auto* title = static_cast<StaticControl*>(byId_.at(description_.titleId));
    QFont titleFont(QString::fromUtf8(description_.titleFontFamily));
    // The height is negated because setPixelSize() takes only sizes above 0.
    titleFont.setPixelSize(-titleFontHeight(title->logicalDpiY()));
    titleFont.setWeight(QFont::Normal);
    title->setFont(titleFont);
    // Found by the object name that the loop above has set, so this cannot move ahead of it.
    static_cast<StaticControl*>(findChild<QWidget*>(QStringLiteral("emblemPicture")))
        ->setImage(QImage(QStringLiteral(":/kora/emblem.bmp")));

    // Later controls paint over earlier ones where they overlap: the emblem's edge over the
    // title's background, the test picture over the TX screen frame. (The group box only
    // draws its edge and caption, clear of its options.)
    auto* preview = new TestPicture(client_);
    preview->setObjectName(QStringLiteral("txPreview"));
    preview->setGeometry(toQRect(description_.txPreviewArea));
    if (const char* tip = description_.tipOf ? description_.tipOf("txPreview") : nullptr) {
        preview->setToolTip(wrappedTip(tip));
    }

    // Under the TX screen, above the video buttons.
    onAir_ = new OnAirStrip(client_);
    onAir_->setGeometry(toQRect(dialogToPixels({24, 96, 72, 13})));

    statusLine_ = new QLabel(client_);
    statusLine_->setObjectName(QStringLiteral("statusLine"));
    statusLine_->setGeometry(toQRect(dialogToPixels(description_.statusLine)));
    statusLine_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Messages are shown as written; otherwise the label could take one that looks like markup for
    // rich text.
    statusLine_->setTextFormat(Qt::PlainText);

    QWidget* previous = nullptr;
    // Links each focusable control to the one before it: for A, B and C the calls are (A, B) and
    // (B, C). Tab thus follows the layout table whatever the places on screen; widgets without a
    // focus policy are passed over.
    for (QWidget* widget : controls_) {
        if (widget->focusPolicy() == Qt::NoFocus) continue;
        if (previous) setTabOrder(previous, widget);
        previous = widget;
    }
}

// Window > Messages, before the last menu (Help); the Monitor joins it.
void MainWindow::addWindowMenu() {
    log_ = new MessageLog(this);
    auto* menu = new QMenu(QStringLiteral("&Window"), menuBar());
    const QList<QAction*> menus = menuBar()->actions();
    // menus was read before the new menu went in, so last() is still the last of the described
    // menus. With none, the null position appends.
    menuBar()->insertMenu(menus.isEmpty() ? nullptr : menus.last(), menu);
    QAction* messages = menu->addAction(QStringLiteral("M&essages"));
    messages->setObjectName(QStringLiteral("messagesAction"));
    messages->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    messages->setShortcutContext(Qt::ApplicationShortcut);
    connect(messages, &QAction::triggered, this, [this] {
        // Placed only when it comes up from hidden, so a log already open stays where the user has
        // moved it.
        if (!log_->isVisible()) placeOver(*log_);
        log_->show();
        log_->raise();
        log_->activateWindow();
    });
}

// Turns the menu descriptions into actions that send their id to command(), and keeps each in
// menuCommands_, where setCheck() and setEnabled() look it up.
void MainWindow::buildMenus() {
    for (const MenuSpec& spec : description_.menus) {
        QMenu* menu = menuBar()->addMenu(captionText(spec.caption));
        for (const MenuItemSpec& item : spec.items) {
            if (item.separator()) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(captionText(item.caption));
            connect(action, &QAction::triggered, this, [this, id = item.id] { command(id); });
            // Such keys work from the Monitor and the other windows of the station too.
            if (const char* key =
                    description_.shortcutOf ? description_.shortcutOf(item.id) : nullptr) {
                action->setShortcut(QKeySequence(QString::fromUtf8(key)));
                action->setShortcutContext(Qt::ApplicationShortcut);
            }
            menuCommands_[item.id] = action;
        }
    }
}

// Lets events through until close() has run; later ones are dropped.
void MainWindow::dispatch(const Event& event) {
    if (!destroyed_) dispatch_(event);
}

// The common way of a click or a menu choice: the description turns the id into a command, which
// goes to give(). An id without one does nothing.
void MainWindow::command(int id) {
    if (destroyed_) return;
    std::optional<StationCommand> given = description_.commandOf(id);
    if (!given) return;
    // This command needs a number from the user first. The question starts from the interval in
    // the view last shown or, before any view, from the command's own; it accepts 0 to 86400
    // seconds, a full day. Cancel sends nothing.
    if (auto* interval = std::get_if<SetAutoSaveInterval>(&*given)) {
        bool ok = false;
        const int seconds = QInputDialog::getInt(
            this, QStringLiteral("Auto-save interval"),
            QStringLiteral("Seconds at least between two pictures saved automatically\n"
                           "(0 saves every picture that changed):"),
            shown_ ? shown_->autoSaveSeconds : interval->seconds, 0, 86400, 1, &ok);
        if (!ok) return;
        interval->seconds = seconds;
    }
    give(*given);
}

// Sends the command, then shows the last view again. destroyed_ is read after the call, in case
// the command has closed the window. The null pointer says there is no earlier view to compare
// with, as in the first showView().
void MainWindow::give(const StationCommand& given) {
    actions_.command(given);
    // A clicked button, option or menu item checks or unchecks itself, and a dragged thumb
    // moves: the controls are put back to what the view shows, changed or not.
    if (!destroyed_ && shown_) showClassicView(*this, *shown_, nullptr);
}

QWidget* MainWindow::clientArea() const {
    return client_;
}

// Gives nullptr for an unknown id. The setters below count on that: qobject_cast passes a null
// pointer through, so they ignore such an id.
QWidget* MainWindow::controlById(int id) const {
    const auto found = byId_.find(id);
    return found == byId_.end() ? nullptr : found->second;
}

QAction* MainWindow::menuCommand(int id) const {
    const auto found = menuCommands_.find(id);
    return found == menuCommands_.end() ? nullptr : found->second;
}

// Hands the new view over together with the one before it. shown_ must be replaced last, because
// both the controls and the messages are compared with the old one.
void MainWindow::showView(const StationView& view) {
    showClassicView(*this, view, shown_ ? &*shown_ : nullptr);
    if (!shown_ || shown_->messages != view.messages) {
        showStatusLine(view.messages);
        log_->showMessages(view.messages);
    }
    onAir_->show(view);
    shown_ = view;
}

// Works for static controls and for all kinds of button; an id that belongs to a scroll bar or to
// nothing is ignored.
void MainWindow::setControlText(int id, const std::string& text) {
    QWidget* widget = controlById(id);
    if (auto* label = qobject_cast<StaticControl*>(widget)) {
        label->setText(captionText(text));
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(captionText(text));
    }
}

void MainWindow::setScrollRange(int id, int minimum, int maximum) {
    if (auto* bar = qobject_cast<StationScrollBar*>(controlById(id))) {
        // A new range can push the value to another place and emit valueChanged; with the signals
        // blocked, that is not announced as a move.
        const QSignalBlocker blocker(bar);
        bar->setRange(minimum, maximum);
    }
}

void MainWindow::setScrollPos(int id, int position) {
    if (auto* bar = qobject_cast<StationScrollBar*>(controlById(id))) bar->setThumb(position);
}

// Looks for the id among the menu items first, then among the push buttons, check boxes and
// options, and stops at the first match. A menu item and a control with the same id would thus not
// both be checked, unlike in setEnabled().
void MainWindow::setCheck(int id, bool checked) {
    // A menu item or a push button shows its check as a mark or as being held down.
    if (QAction* item = menuCommand(id)) {
        // Made checkable on first use, so items that are never given a check keep the plain look.
        item->setCheckable(true);
        item->setChecked(checked);
        return;
    }
    if (auto* button = qobject_cast<QPushButton*>(controlById(id))) {
        button->setCheckable(true);
        button->setChecked(checked);
        return;
    }
    if (auto* check = qobject_cast<QCheckBox*>(controlById(id))) {
        check->setChecked(checked);
        return;
    }
    auto* option = qobject_cast<QRadioButton*>(controlById(id));
    if (!option) return;
    // An exclusive option cannot be unchecked directly; the others follow a checked one.
    option->setAutoExclusive(checked);
    option->setChecked(checked);
    // Exclusive again in either case, so that the user's next click on an option unchecks its
    // neighbours.
    option->setAutoExclusive(true);
}

void MainWindow::setEnabled(int id, bool enabled) {
    if (QAction* item = menuCommand(id)) item->setEnabled(enabled);
    if (QWidget* widget = controlById(id)) widget->setEnabled(enabled);
}

void MainWindow::setShown(int id, bool shown) {
    if (QWidget* widget = controlById(id)) widget->setVisible(shown);
}

void MainWindow::paintRxPicture(RxScreenRows rows) {
    client_->setRxRows(rows.data());
}

// Draws part of the client area into a picture whose rows run from the bottom up, blue first, each
// padded to a multiple of four bytes. An empty size returns false and leaves out untouched.
bool MainWindow::copyClientArea(int x, int y, int width, int height, BottomUpImage& out) {
    if (width <= 0 || height <= 0) return false;
    QImage image(width, height, QImage::Format_RGB888);
    // A new image holds undefined pixels; black is what remains wherever the asked rectangle
    // reaches beyond the client area.
    image.fill(Qt::black);
    client_->render(&image, QPoint(0, 0), QRegion(x, y, width, height));
    out.width = width;
    out.height = height;
    // Rounds up to a multiple of four: a width of 5 needs 15 bytes and gets 16, a width of 4 needs
    // 12 and keeps 12.
    out.rowBytes = (width * 3 + 3) & ~3;
    // Filled with zeros, so the padding at the end of each row has a fixed value. The cast makes
    // the product be computed in size_t.
    out.bytes.assign(static_cast<size_t>(out.rowBytes) * height, 0);
    for (int row = 0; row < height; ++row) {
        const uchar* source = image.constScanLine(height - 1 - row);
        uint8_t* target = out.bytes.data() + static_cast<size_t>(row) * out.rowBytes;
        for (int column = 0; column < width; ++column) {
            // The image is red first and the output blue first, so the outer two bytes of each
            // pixel change places.
            target[column * 3 + 0] = source[column * 3 + 2];
            target[column * 3 + 1] = source[column * 3 + 1];
            target[column * 3 + 2] = source[column * 3 + 0];
        }
    }
    return true;
}

void MainWindow::messageBox(const std::string& caption, const std::string& text) {
    // Owned by no window and not modal, so the station window stays usable and its events
    // keep being dispatched by the loop below while the box is open.
    QMessageBox box(QMessageBox::Information, captionText(caption), captionText(text),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::NonModal);
    QEventLoop loop;
    connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
    box.show();
    // Returns only when the box is closed. Events and commands are handled meanwhile, so the
    // window's state may have changed, or the window been closed, by then.
    loop.exec();
}

void MainWindow::showStatusLine(const std::vector<StatusMessage>& messages) {
    const StatusLineTexts texts = statusLineTexts(messages);
    const QString previous = QString::fromStdString(texts.previous);
    const QString latest = QString::fromStdString(texts.latest);
    // Each line is cut to the strip's width; the whole text is the tooltip.
    const QFontMetrics metrics = statusLine_->fontMetrics();
    const int width = statusLine_->width();
    const QString shown = metrics.elidedText(latest, Qt::ElideRight, width);
    // With a single message the text is one line, with no empty line above it.
    if (previous.isEmpty()) {
        statusLine_->setText(shown);
        statusLine_->setToolTip(latest);
        return;
    }
    statusLine_->setText(metrics.elidedText(previous, Qt::ElideRight, width) + '\n' + shown);
    statusLine_->setToolTip(previous + '\n' + latest);
}

void MainWindow::showHelp(const std::string& caption, const std::vector<HelpSection>& sections) {
    // The help window is built on the first call and kept. Later calls bring the same one forward
    // where the user left it; their caption and sections are not used.
    if (!help_) {
        help_ = new HelpWindow(caption, sections, this);
        placeOver(*help_);
    }
    help_->show();
    help_->raise();
    help_->activateWindow();
}

void MainWindow::placeOver(QWidget& window) const {
    // Puts the two centres together: with this frame's centre at (500, 400) and a window of 300 by
    // 200, whose own centre is (149, 99), the corner goes to (351, 301). The frame includes the
    // title bar.
    window.move(frameGeometry().center() - window.rect().center());
    keepOnScreen(window, screen());
}

void MainWindow::showAbout(const std::string& caption, const std::string& text) {
    showAboutBox(caption, text, this);
}

std::optional<std::string> MainWindow::chooseFolder(const std::string& caption,
                                                    const std::string& start) {
    const QString folder = QFileDialog::getExistingDirectory(this, QString::fromStdString(caption),
                                                             QString::fromStdString(start));
    // Qt returns an empty string when the user cancels, and the caller gets that as no value. The
    // two file choosers below do the same.
    if (folder.isEmpty()) return std::nullopt;
    return folder.toStdString();
}

std::optional<std::string> MainWindow::chooseFileToOpen(const std::string& caption,
                                                        const std::string& start,
                                                        const std::string& filter) {
    const QString file =
        QFileDialog::getOpenFileName(this, QString::fromStdString(caption),
                                     QString::fromStdString(start), QString::fromStdString(filter));
    if (file.isEmpty()) return std::nullopt;
    return file.toStdString();
}

std::optional<std::string> MainWindow::chooseFileToSave(const std::string& caption,
                                                        const std::string& suggested,
                                                        const std::string& filter) {
    const QString file = QFileDialog::getSaveFileName(this, QString::fromStdString(caption),
                                                      QString::fromStdString(suggested),
                                                      QString::fromStdString(filter));
    if (file.isEmpty()) return std::nullopt;
    return file.toStdString();
}

std::optional<Identification> MainWindow::chooseIdentification(const Identification& current) {
    IdentificationDialog dialog(current, this);
    // exec() waits for OK or Cancel. The dialog lives on the stack, so the result is copied out
    // before it goes.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.identification();
}

std::optional<TransmitPlan> MainWindow::chooseTransmitPlan(const TransmitPlan& current) {
    TransmitPlanDialog dialog(current, this);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.plan();
}

// pos is in the client area's coordinates, the same as the frame's geometry, so callers map from
// the window first. Without such a frame the answer is false.
bool MainWindow::onTxScreen(const QPoint& pos) const {
    const QWidget* frame = findChild<QWidget*>(QStringLiteral("txScreenFrame"));
    return frame && frame->geometry().contains(pos);
}

void MainWindow::dropFilesOnTxScreen(const QStringList& paths) {
    // Starts from the plan in the view last shown, so a drop replaces the pictures and leaves the
    // plan's other settings alone; before any view the defaults serve.
    TransmitPlan plan = shown_ ? shown_->transmitPlan : TransmitPlan{};
    plan.pictures.clear();
    for (const QString& path : paths) plan.pictures.push_back(path.toStdString());
    give(SetTransmitPlan{plan});
}

namespace {

QStringList localFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        // Links to anything but local files are left out, so a drag holding only web addresses
        // counts as empty.
        if (url.isLocalFile()) files << url.toLocalFile();
    }
    return files;
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Accepted anywhere in the window, because Qt sends no move events for a drag refused on
    // entry. Whether it is over the TX screen is decided on each move.
    if (!localFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    // The event's position is the window's, which has the menu bar above the client area;
    // onTxScreen() needs it without that offset.
    const QPoint at = client_->mapFrom(this, event->position().toPoint());
    if (onTxScreen(at) && !localFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    } else {
        // Refuses this spot only: the drag goes on, and a later move onto the TX screen can still
        // accept it.
        event->ignore();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QPoint at = client_->mapFrom(this, event->position().toPoint());
    const QStringList files = localFiles(event->mimeData());
    if (!onTxScreen(at) || files.isEmpty()) return;
    event->acceptProposedAction();
    dropFilesOnTxScreen(files);
}

// Ends the window's work once; further calls do nothing. The flag is set before hide() and
// closed(), so whatever they set off finds the window already closed and sends no more commands.
// The object itself is not deleted here.
void MainWindow::close() {
    if (destroyed_) return;
    destroyed_ = true;
    hide();
    actions_.closed();
}

// The call is queued, so the application is not ended inside the caller but when an event loop
// next handles posted events.
void MainWindow::quit() {
    // quit(), unlike exit(), leaves later event loops alone when no main loop runs yet.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The close box does what Exit does; the dispatcher then closes the window.
    if (destroyed_) {
        event->accept();
        return;
    }
    // Ignored, so Qt leaves the window open; it goes away when close() is called. Exit is sent
    // straight to the actions, without showing the view again as give() does.
    event->ignore();
    actions_.command(Exit{});
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Enter and Escape, a dialog's OK and Cancel, do nothing in this window: it has no default
    // button. Space presses the push button that has the focus.
    const int key = event->key();
    // Returning without the base class ends these keys here. Only keys the focused control did not
    // use itself arrive in this method.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) return;
    QMainWindow::keyPressEvent(event);
}
