// The station window on Qt Widgets: the controls of the layout table at their pixel places on
// a client area below the menu bar, and the WindowPort the station drives it through. Operator
// input becomes station events: buttons, options, check boxes and menu items a WM_COMMAND (own
// handler first, then the dispatcher), scroll bars WM_VSCROLL / WM_HSCROLL, the close box the same
// as Exit. Control colours come from the dispatcher's answers to the colour messages. Widgets are
// named after their table entries (objectName), the status line "statusLine" and the test
// picture on the TX screen "txPreview".
#pragma once

#include <QImage>
#include <QMainWindow>
#include <functional>
#include <map>
#include <vector>

#include "platform/events.h"
#include "platform/window.h"

class QAction;
class QLabel;

class MainWindow : public QMainWindow, public WindowPort {
    Q_OBJECT
  public:
    using Dispatch = std::function<intptr_t(const Event&)>;
    using OwnHandler = std::function<void(const Event&)>;
    MainWindow(Dispatch dispatch, OwnHandler ownHandler);
    ~MainWindow() override;

    // Every event for the station passes here; nothing is dispatched once the window has
    // been destroyed. The colours are asked again after a window initialisation.
    intptr_t dispatch(const Event& event);
    // A WM_COMMAND with the id, as a click on a button or menu item sends it.
    void command(int id);
    // Asks the dispatcher for every control's colours and the window background.
    void refreshColours();
    bool isDestroyed() const { return destroyed_; }

    QWidget* clientArea() const;
    // The table's controls in creation order.
    const std::vector<QWidget*>& controls() const { return controls_; }
    QAction* menuCommand(int id) const;

    void setControlText(int id, const std::string& text) override;
    void setScrollRange(int id, int minimum, int maximum) override;
    void setScrollPos(int id, int position) override;
    void setCheck(int id, bool checked) override;
    void setEnabled(int id, bool enabled) override;
    using QMainWindow::setEnabled;
    void paintRxPicture(const uint8_t* bottomUpRows) override;
    // The client area at (x, y), width x height, as displayed; false when it is empty.
    bool copyClientArea(int x, int y, int width, int height, BottomUpImage& out);
    void messageBox(const std::string& caption, const std::string& text) override;
    void showStatus(const std::string& text) override;
    void close() override;
    void quit() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    class ClientArea;

    void buildControls();
    void buildMenus();
    QWidget* controlById(int id) const;

    Dispatch dispatch_;
    OwnHandler ownHandler_;
    ClientArea* client_ = nullptr;
    QLabel* statusLine_ = nullptr;
    // The message before the latest stays on the line above it, so that two notices given at
    // once (no sound server, no camera) are both read.
    QString previousStatus_;
    QString latestStatus_;
    std::vector<QWidget*> controls_;
    std::map<int, QWidget*> byId_;
    std::map<int, QAction*> menuCommands_;
    bool destroyed_ = false;
};
