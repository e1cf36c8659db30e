// Tab controls: rounded tabs in white over the picture, the chosen one
// brighter and tinted, their captions centred, and the page area outlined.
// The tab control is a container: the controls on its pages stand on the
// page's picture (ControlCanvas).
#pragma once

#include <vector>

#include "skin/controls/other.h"

namespace fernwick::skin::controls {

// Tabs at `tabs`, the current one `current`, over the page at `page`.
void PaintTabs(draw::Graphics& graphics, const std::vector<QRect>& tabs, int current, QRect page,
               ColorRef theme);

class TabControlProcedure final : public OtherProcedure {
 public:
  TabControlProcedure(QWidget& tabs, OtherKind kind, std::shared_ptr<SkinnedWindow> owner,
                      ControlSkin& entry, int number, EngineState& engine);

 private:
  // The tab widget's page area, or its tab bar.
  void PaintPart(draw::Graphics& graphics, QWidget& part) override;
};

}  // namespace fernwick::skin::controls
