// The main window: start-up and shutdown steps, and the dispatch of its events
// to their handlers.
#pragma once

#include <functional>

#include "app/program.h"
#include "runtime/runtime.h"
#include "skin_api/skin_engine.h"

namespace fernwick::app {

class MainWindow {
 public:
  MainWindow(runtime::Runtime& runtime, Program& program, skin_api::SkinEngine& skin);

  // Creates the window (which runs the start-up steps) and shows it.
  runtime::WindowId Open();
  runtime::WindowId Id() const { return m_window; }

 private:
  void Handle(runtime::WindowId window, const runtime::Event& event);
  void Created(runtime::WindowId window);
  void WillBeDestroyed();
  void Launching(const std::function<void()>& launch);
  void About();

  runtime::Runtime& m_runtime;
  Program& m_program;
  skin_api::SkinEngine& m_skin;
  runtime::WindowId m_window = 0;
  bool m_launching = false;  // a launch is awaiting the status document
};

// The maker and chat-group lines of the About box.
Text AboutText();

}  // namespace fernwick::app
