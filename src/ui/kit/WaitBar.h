// 等待框, the main window's progress bar shown while the project list loads.
#pragma once

#include <chrono>

class QProgressBar;

namespace pb::ui {

// Shows the bar at 0 and moves it one step towards 85 every tick, a hundred
// ticks long (about 30 seconds); it stays at 85 and is never hidden here. A
// second run while one goes on starts it again from 0.
void runWaitBar(QProgressBar* bar, std::chrono::milliseconds tick = std::chrono::milliseconds(300));

} // namespace pb::ui
