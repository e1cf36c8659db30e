#include "app/main_window.h"

#include "app/custom_sites.h"
#include "app/main_form.h"
#include "app/program_skin.h"
#include "app/results.h"
#include "app/search_launch.h"
#include "app/share_checks.h"
#include "net/network.h"
#include "text/codec.h"

namespace fernwick::app {

using runtime::Event;
using runtime::EventKind;
using runtime::WindowId;

Text AboutText() {
  return Gbk("制作：Fernwick 开发组\r\n\r\n用户交流群：Fernwick 用户群（群号 20261212）");
}

MainWindow::MainWindow(runtime::Runtime& runtime, Program& program, skin_api::SkinEngine& skin)
    : m_runtime(runtime), m_program(program), m_skin(skin) {}

WindowId MainWindow::Open() {
  m_window = m_runtime.CreateForm(
      MainForm(), [this](WindowId window, const Event& event) { Handle(window, event); });
  m_runtime.ShowWindow(m_window);
  return m_window;
}

void MainWindow::Handle(WindowId window, const Event& event) {
  using namespace main_controls;
  switch (event.kind) {
    case EventKind::Created: Created(window); break;
    case EventKind::WillBeDestroyed: WillBeDestroyed(); break;
    case EventKind::Clicked:
      if (event.control == kAboutButton) About();
      if (event.control == kSearchButton)
        Launching([&] { LaunchSearch(m_runtime, m_program, m_window); });
      if (event.control == kFilterButton) RunFilter(m_runtime, m_program, m_window);
      if (event.control == kCustomBox) CustomBoxClicked(m_runtime, m_program, m_skin, m_window);
      break;
    case EventKind::KeyDown:
      if (event.control == kKeyword)
        Launching([&] { KeywordKeyDown(m_runtime, m_program, m_window, event.keyCode); });
      break;
    case EventKind::TextChanged:
      if (event.control == kFilter) FilterTextChanged(m_runtime, m_window);
      break;
    case EventKind::ListRightClick: ShowResultMenu(m_runtime, m_window); break;
    case EventKind::LeftDoubleClick:
      if (event.control == kResults) OpenAddress(m_runtime, m_program, m_window);
      break;
    case EventKind::MenuSelected:
      if (event.control == kOpenItem) OpenAddress(m_runtime, m_program, m_window);
      if (event.control == kCopyAddressItem) CopyAddress(m_runtime, m_window);
      if (event.control == kCopyShareItem) CopyShare(m_runtime, m_window);
      if (event.control == kCopyTitleItem) CopyName(m_runtime, m_window);
      if (event.control == kOnlyNetdiskItem) OnlyThisNetdisk(m_runtime, m_program, m_window);
      if (event.control == kExportItem) Export(m_runtime, m_window);
      if (event.control == kExportCsvItem) ExportCsv(m_runtime, m_window);
      if (event.control == kCheckItem) CheckSelected(m_runtime, m_program, m_window);
      if (event.control == kCheckAllItem) CheckAll(m_runtime, m_program, m_window);
      if (event.control == kHideDeadItem) ToggleHideDead(m_runtime, m_program, m_window);
      break;
    default: break;
  }
}

void MainWindow::Created(WindowId window) {
  m_window = window;
  ApplyProgramSkin(m_skin, window);
  m_program.ResultListLock = std::make_unique<std::mutex>();
  // "url.txt" in the settings folder, whatever the working directory; when
  // that is the user's and holds none yet, the one shipped beside the
  // program. Anything but a small plain file (a link to a device, a FIFO, a
  // huge file) is not read: the program starts without custom sites and
  // says why.
  Text reason;
  std::optional<Bytes> sites = m_runtime.ReadFile(
      m_runtime.SettingsDirectory() + "/" + Gbk(kCustomSitesFile), kMaxCustomSitesBytes, &reason);
  if (!sites && reason.empty() && m_runtime.SettingsDirectory() != m_runtime.ProgramDirectory())
    sites = m_runtime.ReadFile(Gbk(kCustomSitesFile), kMaxCustomSitesBytes, &reason);
  m_program.CustomSitesText = BytesToText(sites.value_or(Bytes()));
  if (!sites && !reason.empty()) {  // no file at all is the usual start
    m_program.CustomSitesNote = Gbk(kCustomSitesFile) + Gbk(" 未读取：") + reason;
    m_runtime.SetText(window, main_controls::kProgressLabel, m_program.CustomSitesNote);
  }
  for (const search::Site& site : search::SiteCatalogue)
    m_program.SiteCheckBoxTable[site.index - 1] = ControlRef{window, std::string(site.checkBox)};
}

void MainWindow::Launching(const std::function<void()>& launch) {
  // The window keeps handling events while the launch awaits the status
  // document; a second press meanwhile is the same search, not a new one.
  if (m_launching) return;
  m_launching = true;
  launch();
  m_launching = false;
}

void MainWindow::WillBeDestroyed() {
  EndSearches(m_runtime, m_program);
}

void MainWindow::About() {
  runtime::SkinMessageBox(m_runtime, m_window, AboutText(), runtime::kBoxOk, Gbk("技术交流"));
}

}  // namespace fernwick::app
