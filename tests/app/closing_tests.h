// Every way the program ends while workers write rows, on either runtime
// backend: no worker outlives what it touches, none waits for ever for the
// user-interface thread, and the lock goes only after the last worker.
// A test file defines Drive<RuntimeType> for its backend, then instantiates
// ClosingTest with it.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "app/main_controls.h"
#include "search/site_catalogue.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/watchdog.h"
#include "tools/demo_engine.h"

namespace fernwick::testing {

// What differs between the backends: how the test waits while the window
// lives, how the user closes the window, and how the event loop ends without
// the window being closed (a session logout, an exit from elsewhere).
template <typename RuntimeType>
struct Drive;

template <typename RuntimeType>
class ClosingTest : public MainWindowTest<RuntimeType> {
 protected:
  using D = Drive<RuntimeType>;

  // A search of every preset site against an engine slow enough that the
  // workers are still writing when the test ends the program.
  void StartSlowSearch() {
    engine = std::make_unique<tools::DemoEngine>(
        tools::DemoEngineOptions{.pages = 11, .results = 10, .delayMs = 50});
    ASSERT_TRUE(engine->Start());
    this->program.EngineHost = Text(engine->Host());
    this->program.StatusDocumentUrl = Text("http://" + engine->Host() + "/992.txt");
    this->main = this->window.Open();
    for (const search::Site& site : search::SiteCatalogue)
      this->rt.SetChecked(this->main, site.checkBox, true);
    this->rt.SetText(this->main, main_controls::kKeyword, "k");
    D::Click(this->rt, this->main, main_controls::kSearchButton);
    ASSERT_TRUE(D::WaitUntil(
        this->rt, [&] { return this->rt.RowCount(this->main, main_controls::kResults) > 30; }));
  }

  void ExpectEverythingReleased() {
    EXPECT_EQ(this->program.SearchThreadTable.Running(), 0);
    EXPECT_EQ(this->program.ResultListLock, nullptr);
  }

  std::unique_ptr<tools::DemoEngine> engine;
};

TYPED_TEST_SUITE_P(ClosingTest);

TYPED_TEST_P(ClosingTest, ClosingTheWindowMidSearch) {
  this->StartSlowSearch();
  {
    Watchdog watchdog("closing the main window mid-search");
    TestFixture::D::CloseAsTheUser(this->rt, this->main);
  }
  this->ExpectEverythingReleased();
  EXPECT_FALSE(this->rt.WindowExists(this->main));
}

TYPED_TEST_P(ClosingTest, EndingTheLoopWithoutClosingTheWindow) {
  this->StartSlowSearch();
  {
    Watchdog watchdog("ending the program without closing the window");
    TestFixture::D::EndTheLoop();
    // What the desktop program does once its loop has ended.
    app::EndSearches(this->rt, this->program);
  }
  this->ExpectEverythingReleased();
}

TYPED_TEST_P(ClosingTest, WorkersHoldingTheLockUntilRefused) {
  const runtime::WindowId w = this->main = this->window.Open();
  for (int t = 0; t < 3; ++t) {
    this->program.SearchThreadTable.Start([&] {
      // A stand-in for a search worker: holds the lock and writes rows until
      // the runtime refuses.
      std::lock_guard lock(*this->program.ResultListLock);
      while (this->rt.AppendRow(w, main_controls::kResults, {"1", "name", "http://a/", ""}) >= 0) {
        this->rt.RepaintList(w, main_controls::kResults);
      }
    });
  }
  ASSERT_TRUE(TestFixture::D::WaitUntil(
      this->rt, [&] { return this->rt.RowCount(w, main_controls::kResults) > 50; }));
  {
    Watchdog watchdog("closing while workers hold the lock");
    TestFixture::D::CloseAsTheUser(this->rt, w);
  }
  this->ExpectEverythingReleased();
}

REGISTER_TYPED_TEST_SUITE_P(ClosingTest, ClosingTheWindowMidSearch,
                            EndingTheLoopWithoutClosingTheWindow,
                            WorkersHoldingTheLockUntilRefused);

}  // namespace fernwick::testing
