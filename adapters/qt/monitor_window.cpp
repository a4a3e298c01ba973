// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/monitor_window.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "adapters/qt/level_meter.h"
#include "adapters/qt/monitor_settings.h"
#include "adapters/qt/picture_view.h"
#include "adapters/qt/spectrum_view.h"
#include "adapters/qt/window_placement.h"
#include "tx/tx_picture.h"

namespace {

// Shows the received and sent pictures, the input's spectrum and level and the lock's state, and
// keeps the window's place and options between runs. Tuning reports go into a queue that a timer
// empties one slice per tick; a lock text waits in a single pending slot and is shown with the
// next slice, or at once while the timer is stopped. Opening and closing by any route end in the
// show, hide and close events, which keep the menu item, the opened handler and the stored state
// in step.
const QSize kDefaultSize(720, 860);
// Beside the station window: the gap between the two, and the narrowest the Monitor opens.
constexpr int kGapBeside = 8;
constexpr int kNarrowestBeside = 480;
// Slices kept waiting at most, in buffers: more means the display fell behind the input,
// and the oldest are dropped to catch up.
constexpr size_t kBuffersWaiting = 2;

QString lockColour(LockShown state) {
    switch (state) {
        case LockShown::locked:
            return QStringLiteral("#1a8f1a");
        case LockShown::searching:
            return QStringLiteral("#b36b00");
        case LockShown::manual:
            break;
    }
    return QStringLiteral("#555555");
}

// The lock's line, whose figures change many times a second: its size is one line of its font,
// so that a new text repaints the label alone instead of measuring it and laying out the whole
// window again.
class LockStateLabel : public QLabel {
  public:
    using QLabel::QLabel;
    QSize sizeHint() const override {
        return hintFor("Lock: Locked  +00 ppm  +00 Hz  00 dB  framed");
    }
    QSize minimumSizeHint() const override { return hintFor("Lock: Searching"); }

  protected:
    void changeEvent(QEvent* event) override {
        // Sizes measured in the old font no longer hold, so they are dropped before the base class
        // handles the change and the layout asks for them again.
        if (event->type() == QEvent::FontChange) hints_.clear();
        QLabel::changeEvent(event);
    }

  private:
    // Measured once for the font.
    QSize hintFor(const char* text) const {
        // try_emplace leaves an existing entry alone, so a text is measured only the first time it
        // is asked for. The map is mutable because the size hints are const.
        auto [at, made] = hints_.try_emplace(text);
        if (made) {
            at->second = {fontMetrics().horizontalAdvance(QString::fromLatin1(text)),
                          fontMetrics().height()};
        }
        return at->second;
    }
    mutable std::map<std::string, QSize> hints_;
};

}  // namespace

MonitorWindow::MonitorWindow(PictureStrip::Save save) {
    setWindowTitle(QStringLiteral("Monitor"));
    setObjectName(QStringLiteral("monitor"));

    picture_ = new PictureView(this);
    picture_->setObjectName(QStringLiteral("picture"));
    strip_ = new PictureStrip(std::move(save), this);
    strip_->setObjectName(QStringLiteral("strip"));
    spectrum_ = new SpectrumView(this);
    spectrum_->setObjectName(QStringLiteral("spectrum"));
    level_ = new LevelMeter(this);
    level_->setObjectName(QStringLiteral("level"));
    lockState_ = new LockStateLabel(this);
    lockState_->setObjectName(QStringLiteral("lockState"));
    lockState_->setTextFormat(Qt::PlainText);
    QFont lockFont = lockState_->font();
    lockFont.setPointSizeF(lockFont.pointSizeF() * 1.3);
    lockFont.setBold(true);
    lockState_->setFont(lockFont);
    smooth_ = new QCheckBox(QStringLiteral("&Smooth"), this);
    smooth_->setObjectName(QStringLiteral("smoothCheck"));
    smooth_->setToolTip(
        QStringLiteral("Fill the space, interpolated, instead of whole-number "
                       "steps"));
    showTx_ = new QCheckBox(QStringLiteral("Show &TX picture"), this);
    showTx_->setObjectName(QStringLiteral("showTxCheck"));
    showTx_->setToolTip(QStringLiteral("Shows the picture being sent beside the received one"));
    picture_->setToolTip(QStringLiteral("The received picture, enlarged"));
    spectrum_->setToolTip(
        QStringLiteral("The input's spectrum from 0 to 3 kHz, with its waterfall below (the "
                       "newest at the top), and the sync, black, white and oscillator (NCO) "
                       "frequencies marked"));
    lockState_->setToolTip(QStringLiteral("The lock's state, as beside the Lock switch"));

    auto* options = new QHBoxLayout;
    options->addWidget(lockState_, 1);
    options->addWidget(smooth_);
    options->addWidget(showTx_);
    auto* levelRow = new QHBoxLayout;
    levelRow->addWidget(new QLabel(QStringLiteral("Input"), this));
    levelRow->addWidget(level_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture_, 5);
    layout->addWidget(strip_, 1);
    layout->addWidget(spectrum_, 3);
    layout->addLayout(levelRow);
    layout->addLayout(options);

    // The boxes are set before their signals are connected, so the picture view is given both
    // options directly as well.
    const MonitorSettings settings = loadMonitorSettings();
    smooth_->setChecked(settings.smooth);
    showTx_->setChecked(settings.showTx);
    picture_->setSmooth(settings.smooth);
    picture_->setShowTx(settings.showTx);
    connect(smooth_, &QCheckBox::toggled, picture_, &PictureView::setSmooth);
    connect(showTx_, &QCheckBox::toggled, picture_, &PictureView::setShowTx);
    // restoreGeometry returns false for data it cannot use. That counts like no stored geometry:
    // the default size now, and a place beside the station window at the first open.
    placeRemembered_ = !settings.geometry.isEmpty() && restoreGeometry(settings.geometry);
    if (!placeRemembered_) resize(kDefaultSize);
    // The timer is not running yet, so this shows "Lock: Manual" at once; lockShown_ is still
    // empty, so the colour is set too.
    showLock(LockShown::manual, "");
    connect(&pace_, &QTimer::timeout, this, &MonitorWindow::showNextSlice);
}

MonitorWindow::~MonitorWindow() = default;

QAction* MonitorWindow::addMenuTo(QMainWindow& stationWindow) {
    QMenuBar* bar = stationWindow.menuBar();
    // The station window's own Window menu, when it has one, takes the Monitor first.
    QMenu* menu = nullptr;
    // Taken before a new menu is added, so that last() below is still the station window's own
    // last menu.
    const QList<QAction*> menus = bar->actions();
    for (QAction* entry : menus) {
        if (entry->menu() && entry->text() == QLatin1String("&Window")) menu = entry->menu();
    }
    if (!menu) {
        menu = new QMenu(QStringLiteral("&Window"), bar);
        if (menus.isEmpty()) {
            bar->addMenu(menu);
        } else {
            bar->insertMenu(menus.last(), menu);
        }
    }
    toggle_ = new QAction(QStringLiteral("&Monitor"), menu);
    // For a menu without entries value(0) is null and insertAction appends, so the Monitor comes
    // first either way.
    menu->insertAction(menu->actions().value(0), toggle_);
    toggle_->setObjectName(QStringLiteral("monitorAction"));
    toggle_->setCheckable(true);
    toggle_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    toggle_->setShortcutContext(Qt::ApplicationShortcut);
    stationWindow_ = &stationWindow;
    // triggered is sent when the operator chooses the item, not by setChecked, so showEvent and
    // hideEvent can set the check mark without opening or closing the window again.
    connect(toggle_, &QAction::triggered, this, [this, &stationWindow](bool wanted) {
        if (wanted) {
            open(&stationWindow);
            raise();
            activateWindow();
        } else {
            close();
        }
    });
    return toggle_;
}

void MonitorWindow::showIfWanted(bool wanted, QWidget& stationWindow) {
    if (!wanted && !loadMonitorSettings().open) return;
    open(&stationWindow);
}

void MonitorWindow::open(QWidget* stationWindow) {
    if (stationWindow) stationWindow_ = stationWindow;
    if (!placeRemembered_ && stationWindow) placeBeside(*stationWindow);
    // Done before show() so that the window does not first appear in the wrong place, and again
    // below, when its frame is known and counts in its size.
    keepOnScreen(*this, stationWindow_ ? stationWindow_->screen() : nullptr);
    show();
    // The window system adds the decorations once the window is shown.
    QTimer::singleShot(0, this, [this] {
        // The window may have been closed again before the event loop came to this call.
        if (isVisible()) keepOnScreen(*this, stationWindow_ ? stationWindow_->screen() : nullptr);
    });
}

void MonitorWindow::setOpen(bool wanted) {
    if (wanted == isVisible()) return;
    // show() and close() deliver their events before they return, so the flag covers showEvent and
    // hideEvent and can be cleared straight after. The opened handler is then not run for a change
    // its own side asked for.
    settingOpen_ = true;
    if (wanted) {
        open(stationWindow_);
    } else {
        close();
    }
    settingOpen_ = false;
}

void MonitorWindow::placeBeside(QWidget& stationWindow) {
    const QScreen* screen = stationWindow.screen();
    if (!screen) return;
    const QRect free = screen->availableGeometry();
    QRect station = stationWindow.frameGeometry();
    // On a free width of 1920, a station window 1000 wide leaves 912, cut to 720; one 1400 wide
    // leaves 512, used as it is. With less than 480 left the Monitor still takes 480, and the
    // station window has to give way.
    const int width = std::clamp(free.width() - station.width() - kGapBeside, kNarrowestBeside,
                                 kDefaultSize.width());
    const int height = std::min(kDefaultSize.height(), free.height());
    // right() is the last column inside a QRect. A station window on columns 100 to 1499 of a free
    // area 0 to 1919 gives the Monitor 512: 1499 + 8 + 512 - 1919 = 100 too far. The station
    // window moves left by that, but not past the free area's left edge, and the Monitor then
    // fills columns 1408 to 1919.
    const int overflow = station.right() + kGapBeside + width - free.right();
    if (overflow > 0) {
        const int shift = std::min(overflow, station.left() - free.left());
        if (shift > 0) {
            station.translate(-shift, 0);
            stationWindow.move(station.topLeft());
        }
    }
    resize(width, height);
    // Level with the station window's top where the height allows. The height is at most that of
    // the free area, so the upper bound of the clamp is not below its lower one.
    move(station.right() + 1 + kGapBeside,
         std::clamp(station.top(), free.top(), free.bottom() + 1 - height));
    // From now on the window stays where the operator puts it; a later open does not place it
    // again.
    placeRemembered_ = true;
}

void MonitorWindow::rememberState() {
    MonitorSettings settings;
    // Not isVisible(), which is already false when closeEvent calls this after hide().
    settings.open = openNextTime_;
    settings.geometry = saveGeometry();
    settings.smooth = smooth_->isChecked();
    settings.showTx = showTx_->isChecked();
    saveMonitorSettings(settings);
}

void MonitorWindow::showRxRows(RxScreenRows rows) {
    picture_->setRxRows(rows.data());
}

void MonitorWindow::addReceivedPicture(RxScreenRows rows) {
    strip_->add(rows.data());
}

void MonitorWindow::pictureSaved(const std::string& path) {
    strip_->pictureSaved(QString::fromStdString(path));
}

void MonitorWindow::showCaptureFolder(const std::string& folder) {
    strip_->setFolder(QString::fromStdString(folder));
}

void MonitorWindow::showTxPicture(TxScreenGrey grey) {
    picture_->setTxGrey(grey.data(), kTxColumns, kTxRows);
}

void MonitorWindow::showLock(LockShown state, const std::string& text) {
    // Only the latest line is kept: a text that arrives before the next slice replaces the one
    // still waiting.
    pendingLock_ = LockLine{state, text};
    if (!pace_.isActive()) showPendingLock();
}

void MonitorWindow::showPendingLock() {
    if (!pendingLock_) return;
    const LockLine line = std::move(*pendingLock_);
    pendingLock_.reset();
    lockState_->setText(QStringLiteral("Lock: ") + (line.text.empty()
                                                        ? QStringLiteral("Manual")
                                                        : QString::fromStdString(line.text)));
    // A style sheet is parsed and the label polished again each time one is set: only when
    // the state changes, not with every new figure.
    if (line.state == lockShown_) return;
    lockShown_ = line.state;
    lockState_->setStyleSheet(QStringLiteral("color: %1").arg(lockColour(line.state)));
}

void MonitorWindow::showTuning(const TuningReport& report) {
    // A report without slices would make the limit below 0 and empty the queue, and a length of 0
    // would leave the timer without a pace.
    if (report.slices.empty() || report.sliceSeconds <= 0) return;
    // The values that all slices share are kept from the newest report; its slices go to the queue
    // instead, so they are not held twice.
    latest_ = report;
    latest_.slices.clear();
    for (const TuningSlice& slice : report.slices) waiting_.push_back(slice);
    // The limit follows the newest report's size: with 3 slices a report at most 6 wait, and a
    // report that meets a full queue pushes out the oldest 3.
    const size_t most = kBuffersWaiting * report.slices.size();
    while (waiting_.size() > most) waiting_.pop_front();
    if (!pace_.isActive()) {
        // A slice of 1/15 second gives 67 ms. The first slice is shown at once rather than after a
        // tick. A running timer keeps its interval, so another slice length counts only from the
        // next start.
        pace_.start(static_cast<int>(std::lround(report.sliceSeconds * 1000)));
        showNextSlice();
    }
}

void MonitorWindow::showNextSlice() {
    if (waiting_.empty()) {
        // The timer stops one tick after the last slice, not with it, so a report that comes
        // within that tick goes on at the same pace. The lock's line is shown here because no
        // slice is left to carry it.
        pace_.stop();
        showPendingLock();
        return;
    }
    const TuningSlice slice = std::move(waiting_.front());
    waiting_.pop_front();
    spectrum_->showSlice(
        slice.bandLevelsDb, latest_.bandHertz, latest_.spectrumFloorDb, latest_.oscillatorHertz,
        latest_.lockOscillator ? SpectrumView::Oscillator::lock : SpectrumView::Oscillator::nco);
    level_->showLevel(slice.levelDb, slice.heldLevelDb, latest_.meterFloorDb, slice.clipMark);
    showPendingLock();
}

void MonitorWindow::closeEvent(QCloseEvent* event) {
    // The windows still open when the station window has gone are closed along with it.
    const bool withStation = stationWindow_ && !stationWindow_->isVisible();
    // With the station window already hidden the flag keeps the true that showEvent gave it, and
    // the Monitor opens at the next start.
    if (!withStation) openNextTime_ = false;
    event->accept();
    // hide() runs hideEvent before it returns, so the menu item and the timer are settled here.
    // The state is written last, once openNextTime_ is decided.
    hide();
    rememberState();
}

void MonitorWindow::showEvent(QShowEvent* event) {
    // A window the desktop minimises or restores stays open.
    if (!event->spontaneous()) {
        openNextTime_ = true;
        if (toggle_) toggle_->setChecked(true);
        if (opened_ && !settingOpen_) opened_(true);
    }
    QWidget::showEvent(event);
}

void MonitorWindow::hideEvent(QHideEvent* event) {
    if (!event->spontaneous()) {
        if (toggle_) toggle_->setChecked(false);
        if (opened_ && !settingOpen_) opened_(false);
        // Slices not yet shown are dropped. The timer has to stop before the lock's line is shown,
        // as the slice that line was waiting for will not come.
        waiting_.clear();
        pace_.stop();
        showPendingLock();
    }
    QWidget::hideEvent(event);
}
