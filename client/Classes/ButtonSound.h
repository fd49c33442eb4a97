// The click every button handler plays before it acts.
#pragma once

void playButtonClickSound();
