#include "support/font_metrics.h"

// The system font's measures until MeasureFonts takes them (16 and 8 here).
short LineHeight = 16;
short CharWidth = 8;
