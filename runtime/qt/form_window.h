// A form's window in the Qt backend: built from its description, it raises
// the events the form handles.
#pragma once

#include <QtWidgets/QWidget>

#include <map>
#include <string>
#include <string_view>

#include "runtime/qt/qt_runtime.h"

namespace fernwick::runtime {

class ReportList;

class FormWindow final : public QWidget {
 public:
  FormWindow(QtRuntime& runtime, WindowId id, const FormDescription& form, EventHandler handler,
             QWidget* owner);

  WindowId Id() const { return m_id; }
  const FormDescription& Form() const { return m_form; }

  // nullptr when the form has no such control (or no such report list).
  QWidget* Control(std::string_view name) const;
  ReportList* List(std::string_view name) const;

  void Raise(const Event& event);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build(const ControlDescription& control);

  QtRuntime& m_runtime;
  const WindowId m_id;
  const FormDescription m_form;
  const EventHandler m_handler;
  std::map<std::string, QWidget*, std::less<>> m_controls;
  std::map<QObject*, const ControlDescription*> m_filtered;  // widgets whose input raises events
  bool m_closing = false;
};

// A control's text property: edits, labels and buttons have one; anything
// else reads as empty and ignores writes. Writing raises no event.
Text ControlText(QWidget* control);
void SetControlText(QWidget* control, const Text& text);

}  // namespace fernwick::runtime
