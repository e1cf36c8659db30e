// The Qt runtime's message boxes.
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMessageBox>

#include <vector>

#include "runtime/qt/qt_runtime.h"

namespace fernwick::runtime {

int QtRuntime::ShowMessageBox(WindowId owner, const Text& text, unsigned type, const Text& title,
                              MessageBoxLook look) {
  int answer = kAnswerFailed;
  Invoke([&] {
    using B = QMessageBox::StandardButton;
    struct Choice {
      B button;
      int answer;
    };
    std::vector<Choice> choices;
    switch (type & 0xF) {
      case kBoxOk: choices = {{B::Ok, kAnswerOk}}; break;
      case kBoxOkCancel: choices = {{B::Ok, kAnswerOk}, {B::Cancel, kAnswerCancel}}; break;
      case kBoxAbortRetryIgnore:
        choices = {{B::Abort, kAnswerAbort}, {B::Retry, kAnswerRetry}, {B::Ignore, kAnswerIgnore}};
        break;
      case kBoxYesNoCancel:
        choices = {{B::Yes, kAnswerYes}, {B::No, kAnswerNo}, {B::Cancel, kAnswerCancel}};
        break;
      case kBoxYesNo: choices = {{B::Yes, kAnswerYes}, {B::No, kAnswerNo}}; break;
      case kBoxRetryCancel: choices = {{B::Retry, kAnswerRetry}, {B::Cancel, kAnswerCancel}}; break;
      default: return;  // a type the system does not know: no box
    }
    QWidget* parent = look == MessageBoxLook::Skinned ? WindowWidget(owner) : nullptr;
    QMessageBox box(parent);
    box.setWindowTitle(ToQString(title));
    box.setText(ToQString(text));
    box.setTextFormat(Qt::PlainText);
    QMessageBox::StandardButtons buttons;
    for (const Choice& choice : choices) buttons |= choice.button;
    box.setStandardButtons(buttons);
    box.setDefaultButton(choices.front().button);
    // A Chinese program's buttons read in Chinese whatever the system's language.
    for (const auto& [button, caption] :
         {std::pair{B::Ok, "确定"}, std::pair{B::Cancel, "取消"}, std::pair{B::Yes, "是"},
          std::pair{B::No, "否"}, std::pair{B::Abort, "中止"}, std::pair{B::Retry, "重试"},
          std::pair{B::Ignore, "忽略"}})
      if (QAbstractButton* shown = box.button(button)) shown->setText(QString::fromUtf8(caption));
    // The skin gives the program's own boxes their look; the system's stay plain.
    box.setProperty(kSkinnedLookProperty, look == MessageBoxLook::Skinned);
    if (look == MessageBoxLook::System) box.setWindowModality(Qt::ApplicationModal);
    BeforeShow(box);
    const int pressed = box.exec();
    // Closing the box answers as its Cancel button would, or OK when it has
    // only OK.
    answer = choices.size() == 1 ? choices.front().answer : kAnswerCancel;
    for (const Choice& choice : choices)
      if (pressed == choice.button) answer = choice.answer;
  });
  return answer;
}

}  // namespace fernwick::runtime
