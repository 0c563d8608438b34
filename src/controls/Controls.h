#pragma once

// The skinned controls: the window's knobs, sliders, buttons, LEDs, LCDs, labels, popup list,
// keyboard and caption strips. Every control draws from pictures it is handed (shared through
// TVurxBmp holders or copied in), never from the skin directly, so the controls can be tested
// with small synthetic pictures and the skin can change without touching them. Controls report
// user actions through On... members the window assigns; values set from code raise nothing.

#include "TVurxBmp.h"
#include "TVurxBtn.h"
#include "TVurxFlashLabel.h"
#include "TVurxImg.h"
#include "TVurxKeybd.h"
#include "TVurxLCD.h"
#include "TVurxLabel.h"
#include "TVurxLed.h"
#include "TVurxPopup.h"
#include "TVurxPoti.h"
#include "TVurxSlider.h"
