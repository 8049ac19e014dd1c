#pragma once

#include <QWidget>

class ManualClock;

// The waiting views: the waiting panel with its step text, the same panel
// with thought text streaming in and a Cancel button, and the chat's three
// thought lines mid-stream.
class WaitingPage : public QWidget
{
public:
    WaitingPage();
    // Streams the thought texts and moves the clock on, so the lines stand
    // as they would a few seconds into a run. The page must be on screen.
    void play(ManualClock &clock);

private:
    class ConsultingView *m_steps = nullptr;
    class ConsultingView *m_thinking = nullptr;
    class ThoughtLines *m_chat = nullptr;
};
