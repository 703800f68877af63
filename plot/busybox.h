// The busy box: a small borderless window with a one-line message and, when asked, a progress bar
// below it, shown while a long operation runs on the one user-interface thread. It never takes
// the focus and accepts no input; it is repainted at once whenever it is shown, so it stays
// readable while its caller works without returning to the event loop.
#pragma once

#include <QWidget>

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

    // Its parts, as the form declares them; whoever shows the box sets the bar's range and position.
    QLabel *think_msg = nullptr;
    QFrame *barpanel = nullptr;
    QProgressBar *bar = nullptr;

    // The width and height of "8" in the message's font, measured when the box was made.
    int char_width() const { return FCharWidth; }
    int char_height() const { return FCharHeight; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void show_message(QWidget *control, std::string_view message, bool with_bar);
    void place_parts();

    int FCharWidth = 0;
    int FCharHeight = 0;
};

// The program's one busy box, made by CreateThinkingBox when the program starts (before its
// windows) and released by ReleaseThinkingBox when it ends.
extern TThinking_box *Thinking_box;
void CreateThinkingBox();
void ReleaseThinkingBox();
