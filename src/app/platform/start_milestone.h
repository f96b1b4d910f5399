#pragma once

#include <QCoro/QCoroTask>
#include <chrono>

class QWidget;

// The moment the start works towards: the home page shows its first content. Work that can wait
// for it (loading the player engine and the OpenGL driver on workers) starts after it. Loading
// libraries holds the dynamic loader's lock for as long as it takes, a large part of a second for
// the engine or the driver, and the UI thread needs that lock too on its way to the content (the
// image and platform plugins it loads, each thread it starts).
namespace platform {

// How long after the window shows the waiting work starts anyway, when no content comes (the
// service is down or slow).
inline constexpr std::chrono::milliseconds kStartContentWaitMs{3000};

// The home page's content is on screen; the first call counts.
void markStartContentShown();
// Marks it once `content` has painted for the first time.
void markStartContentShownOnPaint(QWidget* content);
bool startContentShown();

// Completes once the content has shown, or after `fallback`.
QCoro::Task<void> startContentShownOr(std::chrono::milliseconds fallback = kStartContentWaitMs);

} // namespace platform
