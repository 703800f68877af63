// A stand-in for what the drawing-file reader shows the user: it never waits, answers the
// reader's questions from a script and notes every call as a line of text. Used by the drawing
// tests, the reader's benchmark and its fuzz target.
#pragma once

#include "drawing/readerui.h"

#include <deque>
#include <string>
#include <vector>

namespace drawingtest {

class ScriptedReaderUi : public DXF_reader_ui {
public:
    // "busy-bar TEXT", "busy TEXT", "hide", "pause MS", "ask TITLE|MESSAGE", "error TITLE|MESSAGE",
    // "message MESSAGE", in the order of the calls (progress calls are only counted).
    std::vector<std::string> events;
    // Answers to the questions in turn (true: OK); once used up, every answer is defaultAnswer.
    std::deque<bool> answers;
    bool defaultAnswer = true;
    long long progressMaximum = -1;
    long long progressPosition = 0;
    int questions = 0;
    int errors = 0;
    int messages = 0;

    void show_busy(std::string_view message) override { events.push_back("busy " + std::string(message)); }
    void show_busy_with_bar(std::string_view message) override { events.push_back("busy-bar " + std::string(message)); }
    void hide_busy() override { events.push_back("hide"); }
    void reset_progress(long long maximum) override
    {
        progressMaximum = maximum;
        progressPosition = 0;
    }
    void advance_progress(long long steps) override { progressPosition += steps; }
    void pause(int milliseconds) override { events.push_back("pause " + std::to_string(milliseconds)); }
    bool ask_continue(std::string_view title, std::string_view message) override
    {
        ++questions;
        events.push_back("ask " + std::string(title) + "|" + std::string(message));
        if (answers.empty())
            return defaultAnswer;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void show_error(std::string_view title, std::string_view message) override
    {
        ++errors;
        events.push_back("error " + std::string(title) + "|" + std::string(message));
    }
    void show_message(std::string_view message) override
    {
        ++messages;
        events.push_back("message " + std::string(message));
    }

    // The events that are questions, errors or messages.
    std::vector<std::string> reports() const
    {
        std::vector<std::string> r;
        for (const std::string &e : events)
            if (e.rfind("ask ", 0) == 0 || e.rfind("error ", 0) == 0 || e.rfind("message ", 0) == 0)
                r.push_back(e);
        return r;
    }
};

} // namespace drawingtest
