// What the drawing-file reader shows the user while it reads: the busy box with its message and
// progress bar, its pauses, the question after a damaged entity and its error boxes. The program
// implements it with the busy box and message boxes; tests and benchmarks with a stand-in that
// answers from a script and never waits.
#pragma once

#include <string_view>

class DXF_reader_ui {
public:
    virtual ~DXF_reader_ui() = default;

    // The busy box with the message alone, or with the progress bar below it, centred on the
    // screen; a new message replaces the one shown.
    virtual void show_busy(std::string_view message) = 0;
    virtual void show_busy_with_bar(std::string_view message) = 0;
    virtual void hide_busy() = 0;
    // The bar goes to position 0 of 0..maximum.
    virtual void reset_progress(long long maximum) = 0;
    // The bar moves on by steps.
    virtual void advance_progress(long long steps) = 0;
    // Waits that many milliseconds with the busy box showing.
    virtual void pause(int milliseconds) = 0;

    // A warning with the buttons OK and Cancel; true for OK.
    virtual bool ask_continue(std::string_view title, std::string_view message) = 0;
    // A warning with an OK button.
    virtual void show_error(std::string_view title, std::string_view message) = 0;
    // A plain message box.
    virtual void show_message(std::string_view message) = 0;
};
