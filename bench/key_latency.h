// How long a key the user presses waits while the window is busy: key
// presses made as a keyboard makes them, through the X server (XTest, from a
// connection of their own on another thread), while an action runs in the
// window; each press is timed from the moment it was sent to the moment the
// program's key handler receives it. Needs Qt's xcb platform and a server
// with the XTEST extension (Xvfb has it).
#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <string>
#include <vector>

namespace fernwick::bench {

struct KeyLatencies {
  bool measured = false;         // false: no X server or no XTEST; `why` says which
  std::string why;               // why not measured
  std::vector<double> ms;        // one per press received, in the order sent
  std::vector<double> sentAtMs;  // when each was sent, from `start`
  int lost = 0;                  // presses not received within a second
  double actionSeconds = 0;      // from `start` to `done`
};

struct KeyOptions {
  bool inject = true;  // false: only the action runs and is timed
  // The key pressed and released: one that changes nothing where it lands
  // (the caret at the end of a line edit stays where it is).
  unsigned long keysym = 0xFF53;  // XK_Right
  int qtKey = Qt::Key_Right;
  // Pauses between a press's receipt and the next press, drawn at random
  // from this range, so that presses land at every phase of the work.
  int minPauseMs = 2;
  int maxPauseMs = 8;
};

// Gives `receiver` the keyboard focus (its window active), runs `start` on
// the user-interface thread, then runs the event loop, pressing the key
// meanwhile, until `done` returns true (checked every millisecond). The
// receiver's own key handling goes on as usual.
KeyLatencies MeasureKeysDuring(QWidget& receiver, const std::function<void()>& start,
                               const std::function<bool()>& done, const KeyOptions& options = {});

// The p-th percentile (0 to 100) of `values`, by the nearest rank; 0 when empty.
double Percentile(std::vector<double> values, double p);

}  // namespace fernwick::bench
