// TApplication: the class library's application object as the programs use it: its
// message processing (also nested, inside a long wait), running and ending the loop, the
// title and help file, and showing an exception that a handler let through. GUI programs
// install hooks for what needs a window system (showing an exception, minimising).
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

// Help commands: the topic of a help context, and the contents.
inline constexpr unsigned HELP_CONTEXT = 1;
inline constexpr unsigned HELP_CONTENTS = 3;

class TApplication {
public:
    TApplication() = default;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize() {}
    // Handles every message that has arrived and every timer that is due, without waiting.
    void ProcessMessages();
    // Runs the program's message loop until Terminate (or a quit message); returns at once
    // when Terminate came first (as in a form's creation handler).
    void Run();
    // Ends the loop that Run runs, once the current message has been handled.
    void Terminate();
    bool Terminated() const { return m_terminated; }
    // The exit code that the quit message carried.
    int ExitCode() const { return m_exitCode; }

    // Shows the exception through OnShowException, else writes its text to standard error.
    void ShowException(const std::exception& error);
    // Minimises the program through OnMinimize (nothing without a window system).
    void Minimize();
    // HELP_CONTENTS hands HelpFile to the shell's open action; HELP_CONTEXT hands it the
    // help file at the topic of the help context data (a number above 0), the page's
    // anchor "context-<data>". True when it was handed on. Any other command, context 0,
    // or no help file does nothing and answers false.
    bool HelpCommand(unsigned command, std::intptr_t data);

    std::string Title;
    std::string HelpFile;
    bool ShowMainForm = true;

    std::function<void(const std::exception&)> OnShowException;
    std::function<void()> OnMinimize;
    // Fired by the GUI layer when the program is brought back from the task bar.
    std::function<void()> OnRestore;

private:
    bool m_terminated = false;
    int m_exitCode = 0;
};

// The program's one application object (it lives as long as the program).
extern TApplication* const Application;
