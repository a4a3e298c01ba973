// SPDX-License-Identifier: GPL-3.0-or-later
// The Monitor: a resizable window beside the station window that shows the received picture
// large (and the sent one beside it when asked), the last pictures received and the gallery of
// the pictures saved, and the
// tuning aids: the input's spectrum and waterfall, its level and the lock's state. The analysis
// arrives as the input does, a slice at a time or a whole buffer's slices at once; they are
// shown one by one at the pace they were recorded, fifteen a second. While they are, the lock's
// line changes with the next slice, so that the two are one repaint. It remembers whether it
// was open, its size and place and its two options (monitor_settings.h). Widgets are named:
// "picture", "strip", "spectrum", "level", "lockState", "smoothCheck", "showTxCheck".
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "adapters/qt/picture_strip.h"
#include "ports/monitor.h"

class QAction;
class QCheckBox;
class QLabel;
class QMainWindow;
class LevelMeter;
class PictureView;
class SpectrumView;

class MonitorWindow : public QWidget, public MonitorPort {
    Q_OBJECT
  public:
    // save writes a picture of the strip as the station's captures are written.
    explicit MonitorWindow(PictureStrip::Save save);
    ~MonitorWindow() override;

    // Adds "&Monitor" (Ctrl+M) to a "&Window" menu of the station window, placed before its
    // last menu: checked while the Monitor is open, choosing it opens or closes the Monitor.
    QAction* addMenuTo(QMainWindow& stationWindow);
    // Shows the Monitor if it was open when the station last closed (or `open` asks for it).
    // Without a remembered place it opens to the right of the station window, which moves left
    // as far as needed to make room on the screen. However it opens, it lies wholly within its
    // screen's free area: a remembered place now off the screen is brought back onto it.
    void showIfWanted(bool open, QWidget& stationWindow);
    // Writes what the Monitor remembers. It is open for the next start unless the operator
    // closed it (its close box, its menu item, Escape or Ctrl+W) while the station stayed
    // open: one still open when the station closes opens again at the next start.
    void rememberState();
    // Runs each time the operator opens or closes the Monitor (its menu item, its close box,
    // showIfWanted), with whether it is open now.
    void setOpenedHandler(std::function<void(bool open)> opened) { opened_ = std::move(opened); }

    PictureView* pictureView() const { return picture_; }
    PictureStrip* strip() const { return strip_; }
    SpectrumView* spectrum() const { return spectrum_; }
    LevelMeter* levelMeter() const { return level_; }
    QLabel* lockState() const { return lockState_; }
    // Slices received and not yet shown.
    size_t slicesWaiting() const { return waiting_.size(); }

    void showRxRows(RxScreenRows rows) override;
    void addReceivedPicture(RxScreenRows rows) override;
    void pictureSaved(const std::string& path) override;
    void showCaptureFolder(const std::string& folder) override;
    void showTxPicture(TxScreenGrey grey) override;
    void showLock(LockShown state, const std::string& text) override;
    void setOpen(bool open) override;
    void showTuning(const TuningReport& report) override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void showNextSlice();
    // Shows the lock's state last given, if it has not been shown yet.
    void showPendingLock();
    void placeBeside(QWidget& stationWindow);
    void open(QWidget* stationWindow);

    PictureView* picture_ = nullptr;
    PictureStrip* strip_ = nullptr;
    SpectrumView* spectrum_ = nullptr;
    LevelMeter* level_ = nullptr;
    QLabel* lockState_ = nullptr;
    std::optional<LockShown> lockShown_;
    struct LockLine {
        LockShown state;
        std::string text;
    };
    std::optional<LockLine> pendingLock_;
    QCheckBox* smooth_ = nullptr;
    QCheckBox* showTx_ = nullptr;
    QAction* toggle_ = nullptr;
    QTimer pace_;
    std::deque<TuningSlice> waiting_;
    TuningReport latest_;
    bool placeRemembered_ = false;
    bool openNextTime_ = false;
    QPointer<QWidget> stationWindow_;
    std::function<void(bool open)> opened_;
    // Set while the station opens or closes it, which it need not be told of.
    bool settingOpen_ = false;
};
