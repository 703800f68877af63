// What the drawing-file reader shows, as the program shows it: the busy box with its progress
// bar, waits on the user-interface thread, and message boxes for the reader's warnings, errors
// and messages.
#pragma once

#include "drawing/readerui.h"

class QWidget;
class TThinking_box;

class TReaderPrompts : public DXF_reader_ui {
public:
    // The boxes are modal to parent (none: to the application).
    TReaderPrompts(TThinking_box &box, QWidget *parent = nullptr);

    void show_busy(std::string_view message) override;
    void show_busy_with_bar(std::string_view message) override;
    void hide_busy() override;
    // The bar counts to the maximum (at most the largest int) and stays there.
    void reset_progress(long long maximum) override;
    void advance_progress(long long steps) override;
    void pause(int milliseconds) override;
    // Warnings with a warning icon; the plain message has none and the application's name as
    // its title. Lines the reader ends with CR LF are shown as lines.
    bool ask_continue(std::string_view title, std::string_view message) override;
    void show_error(std::string_view title, std::string_view message) override;
    void show_message(std::string_view message) override;

private:
    TThinking_box &FBox;
    QWidget *FParent;
    long long FPosition = 0;
    long long FMaximum = 0;
};
