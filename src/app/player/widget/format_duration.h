#pragma once

#include <QString>

// "mm:ss", with "hh:" in front from one hour on; every part two digits. Negative counts as 0.
QString formatDuration(qint64 milliseconds);
// The same for a count of whole seconds (any qint64: server text is formatted without scaling it).
QString formatSeconds(qint64 seconds);

// A playback speed as decimal text with at least one decimal: 1 → "1.0", 1.25 → "1.25".
QString speedText(double speed);
