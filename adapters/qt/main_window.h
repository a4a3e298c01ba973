// SPDX-License-Identifier: GPL-3.0-or-later
// The station window on Qt Widgets: the controls of the layout table at their pixel places on
// a client area below the menu bar, and the WindowPort the station drives it through. Operator
// input goes to the window's actions as the command the description gives for the control's
// id: buttons, options, check boxes and menu items as it is, a scroll bar's with what was done
// to it; the close box gives Exit. The window and its controls take their colours from the palette
// entries of the layout, once, as they are built. Widgets are named after their table entries
// (objectName), the status line "statusLine", the test picture on the TX screen "txPreview" and
// the on-air strip under it "onAir".
// Picture and video files dropped on the TX screen are sent.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "adapters/qt/classic_view.h"
#include "adapters/qt/window_description.h"
#include "ports/events.h"
#include "ports/window.h"
#include "ports/window_actions.h"

class OnAirStrip;
class QAction;
class QLabel;
class HelpWindow;
class MessageLog;

class MainWindow : public QMainWindow, public WindowPort, public WindowControls {
    Q_OBJECT
  public:
    using Dispatch = std::function<void(const Event&)>;
    // dispatch takes the events of the station's queue and the colour questions; actions are
    // what the widgets do.
    MainWindow(const WindowDescription& description, Dispatch dispatch, WindowActions actions);
    ~MainWindow() override;

    // Every event of the station's queue passes here; nothing is dispatched once the window has
    // been destroyed.
    void dispatch(const Event& event);
    // The command of the control or menu item with this id, as a click on it sends it.
    void command(int id);
    bool isDestroyed() const { return destroyed_; }

    QWidget* clientArea() const;
    // The table's controls in creation order.
    const std::vector<QWidget*>& controls() const { return controls_; }
    QAction* menuCommand(int id) const;
    // Window > Messages: every message of the status line with its time.
    MessageLog* messageLog() const { return log_; }

    void showView(const StationView& view) override;
    void setControlText(int id, const std::string& text) override;
    void setScrollRange(int id, int minimum, int maximum) override;
    void setScrollPos(int id, int position) override;
    void setCheck(int id, bool checked) override;
    void setEnabled(int id, bool enabled) override;
    using QMainWindow::setEnabled;
    void setShown(int id, bool shown) override;
    void paintRxPicture(RxScreenRows rows) override;
    // The client area at (x, y), width x height, as displayed; false when it is empty.
    bool copyClientArea(int x, int y, int width, int height, BottomUpImage& out);
    void messageBox(const std::string& caption, const std::string& text) override;
    // The help opens in a window of its own, raised when it is open already.
    void showHelp(const std::string& caption, const std::vector<HelpSection>& sections) override;
    void showAbout(const std::string& caption, const std::string& text) override;
    std::optional<std::string> chooseFolder(const std::string& caption,
                                            const std::string& start) override;
    std::optional<std::string> chooseFileToOpen(const std::string& caption,
                                                const std::string& start,
                                                const std::string& filter) override;
    std::optional<std::string> chooseFileToSave(const std::string& caption,
                                                const std::string& suggested,
                                                const std::string& filter) override;
    std::optional<Identification> chooseIdentification(const Identification& current) override;
    std::optional<TransmitPlan> chooseTransmitPlan(const TransmitPlan& current) override;
    // A picture or video file dropped on the TX screen is sent from then on, several pictures
    // in turn as the plan shown says.
    void dropFilesOnTxScreen(const QStringList& paths);
    // Whether a drop at pos, in the client area's pixels, lands on the TX screen.
    bool onTxScreen(const QPoint& pos) const;
    void close() override;
    void quit() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    class ClientArea;

    void buildControls();
    void buildMenus();
    void addWindowMenu();
    // Centred over this window and wholly on its screen.
    void placeOver(QWidget& window) const;
    void give(const StationCommand& given);
    void showStatusLine(const std::vector<StatusMessage>& messages);
    QWidget* controlById(int id) const;

    WindowDescription description_;
    Dispatch dispatch_;
    WindowActions actions_;
    ClientArea* client_ = nullptr;
    QLabel* statusLine_ = nullptr;
    OnAirStrip* onAir_ = nullptr;
    std::vector<QWidget*> controls_;
    std::map<int, QWidget*> byId_;
    std::map<int, QAction*> menuCommands_;
    std::optional<StationView> shown_;
    QPointer<HelpWindow> help_;
    MessageLog* log_ = nullptr;
    bool destroyed_ = false;
};
