// The busy box: a small borderless window with a one-line message and, when asked, a progress bar
// below it, shown while a long operation runs on the one user-interface thread. It never takes
// the focus and accepts no input. Whenever it is shown it waits until the window system has put
// it on the screen (shown afresh when its size changes), then paints itself at once, so it stays
// readable while its caller works without returning to the event loop; its waits let the window
// system's paints through.
#pragma once

#include <QWidget>

#include <functional>
#include <string_view>

class QFrame;
class QLabel;
class QProgressBar;

class TThinking_box : public QWidget {
    Q_OBJECT
public:
    explicit TThinking_box(QWidget *parent = nullptr);

    // The message alone, or with the progress bar below it, centred over the control's client
    // area or, without a control, on the screen. Every character counts as wide as "8".
    void ShowBusy(QWidget *control, std::string_view message);
    void ShowBusyWithBar(QWidget *control, std::string_view message);
    void HideBusy();
    // Waits that many milliseconds. Meanwhile the program's windows, the box among them, take
    // their paints and the window system's events; the user's input waits until it is over.
    void Wait(int milliseconds);

    // Its parts, as the form declares them; whoever shows the box sets the bar's range and position.
    QLabel *think_msg = nullptr;
    QFrame *barpanel = nullptr;
    QProgressBar *bar = nullptr;

    // The width and height of "8" in the message's font, measured when the box was made.
    int char_width() const { return FCharWidth; }
    int char_height() const { return FCharHeight; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Notes the window system's expose events of the box's window.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show_message(QWidget *control, std::string_view message, bool with_bar);
    void place_parts();
    // Handles every event but the user's input until done says so or the time is up.
    static void handle_events_until(const std::function<bool()> &done, int milliseconds);

    int FCharWidth = 0;
    int FCharHeight = 0;
    // Whether the window system has exposed the window since the box was last shown.
    bool FExposed = false;
};

// The program's one busy box, made by CreateThinkingBox when the program starts (before its
// windows) and released by ReleaseThinkingBox when it ends.
extern TThinking_box *Thinking_box;
void CreateThinkingBox();
void ReleaseThinkingBox();
