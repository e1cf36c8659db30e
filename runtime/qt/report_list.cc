#include "runtime/qt/report_list.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QSignalBlocker>
#include <QtGui/QColor>
#include <QtWidgets/QHeaderView>

#include "runtime/qt/qt_runtime.h"

namespace fernwick::runtime {
namespace {

constexpr int kFrameMilliseconds = 16;
// The scroll bar repaints whenever its range changes, and painting it costs
// more than the new rows; while rows stream in it follows a few times a
// second, which the eye does not tell from every frame.
constexpr int kRangeMilliseconds = 50;

// Paints a window at most once a frame. Each row a worker appends is its own
// blocking call, and each marks the list and the count label for repaint;
// painting after every call (the label is translucent, so the window's
// background and the controls under it too) would cost the user-interface
// thread many times what the row itself costs. A repaint that comes after a
// quiet frame is not delayed.
class FramePacer final : public QObject {
 public:
  static constexpr const char* kName = "fernwick-frame-pacer";

  explicit FramePacer(QWidget& window) : QObject(&window), m_window(window) {
    setObjectName(QString::fromLatin1(kName));
    m_next.setSingleShot(true);
    m_next.setTimerType(Qt::PreciseTimer);
    connect(&m_next, &QTimer::timeout, this, [this] { Release(); });
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &m_window || event->type() != QEvent::UpdateRequest || m_releasing) return false;
    const qint64 since = m_last.isValid() ? m_last.elapsed() : kFrameMilliseconds;
    if (since >= kFrameMilliseconds) {
      m_last.start();
      return false;
    }
    // The window keeps its dirty regions and asks again only once it has
    // painted; the held request is let through at the next frame.
    if (!m_next.isActive()) m_next.start(static_cast<int>(kFrameMilliseconds - since));
    return true;
  }

 private:
  void Release() {
    m_last.start();
    m_releasing = true;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(&m_window, &request);
    m_releasing = false;
  }

  QWidget& m_window;
  QElapsedTimer m_last;  // since the last repaint let through
  QTimer m_next;
  bool m_releasing = false;
};

}  // namespace

ReportModel::ReportModel(const std::vector<ColumnDescription>& columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(columns), m_rows(columns.size()) {}

int ReportModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_announced;
}

int ReportModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_rows.Columns();
}

QVariant ReportModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::ForegroundRole) {
    const std::optional<std::uint32_t> rgb = m_rows.Colour(index.row());
    return rgb ? QVariant(QColor(QRgb(*rgb))) : QVariant();
  }
  if (role != Qt::DisplayRole) return {};
  return ToQString(m_rows.Get(index.row(), index.column()));
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= m_rows.Columns())
    return {};
  return ToQString(m_columns[static_cast<std::size_t>(section)].title);
}

int ReportModel::Append(const std::vector<Text>& cells) {
  return m_rows.Append(cells);
}

bool ReportModel::Announce() {
  if (m_announced == m_rows.Count()) return false;
  beginInsertRows({}, m_announced, m_rows.Count() - 1);
  m_announced = m_rows.Count();
  endInsertRows();
  return true;
}

void ReportModel::Set(int row, int column, const Text& text) {
  if (!m_rows.Set(row, column, text) || row >= m_announced) return;
  const QModelIndex changed = index(row, column);
  Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
}

void ReportModel::SetColour(int row, std::optional<std::uint32_t> rgb) {
  if (!m_rows.SetColour(row, rgb) || row >= m_announced) return;
  Q_EMIT dataChanged(index(row, 0), index(row, m_rows.Columns() - 1), {Qt::ForegroundRole});
}

void ReportModel::Clear() {
  beginResetModel();
  m_rows.Clear();
  m_announced = 0;
  endResetModel();
}

ReportList::ReportList(const ControlDescription& description, QWidget* parent)
    : QTableView(parent), m_model(new ReportModel(description.columns, this)) {
  setModel(m_model);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(false);
  setShowGrid(true);
  setWordWrap(false);
  setTabKeyNavigation(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  for (std::size_t i = 0; i < description.columns.size(); ++i)
    horizontalHeader()->resizeSection(static_cast<int>(i), description.columns[i].width);
  // Rows are appended one at a time while a search runs: the view hears of
  // them once a frame (or when asked to show them), paints only the new rows
  // that are on screen, and sets its scroll range a few times a second.
  m_frame.setSingleShot(true);
  m_frame.setInterval(kFrameMilliseconds);
  connect(&m_frame, &QTimer::timeout, this, &ReportList::Frame);
  if (QWidget* window = parent ? parent->window() : nullptr;
      window && !window->findChild<QObject*>(QString::fromLatin1(FramePacer::kName),
                                             Qt::FindDirectChildrenOnly))
    new FramePacer(*window);
}

int ReportList::Append(const std::vector<Text>& cells) {
  if (!m_frame.isActive()) m_frame.start();
  return m_model->Append(cells);
}

void ReportList::Frame() {
  ShowNewRows();
  if (!m_rangeStale) return;
  const qint64 since = m_rangeSet.isValid() ? m_rangeSet.elapsed() : kRangeMilliseconds;
  if (since < kRangeMilliseconds)
    m_frame.start(static_cast<int>(kRangeMilliseconds - since));
  else
    UpdateRange();
}

void ReportList::Settle() {
  m_frame.stop();
  ShowNewRows();
  if (m_rangeStale) UpdateRange();
}

void ReportList::SetHidden(int row, bool hidden) {
  m_model->SetHidden(row, hidden);
  // A row the view has not heard of yet is hidden when it is shown.
  if (row >= 0 && row < m_model->rowCount({})) setRowHidden(row, hidden);
}

bool ReportList::ShowNewRows() {
  const int first = m_model->rowCount({});
  {
    // The view answers the vertical header's count signal (rowCountChanged)
    // by laying itself out: it sets the scroll range, which repaints the
    // scroll bar, and repaints every row. Appended rows need neither at once;
    // the header hears of them and counts them as ever, and UpdateRange does
    // the rest a few times a second. Fewer rows (a cleared list) go through.
    const QSignalBlocker quiet(verticalHeader());
    if (!m_model->Announce()) return false;
  }
  for (int row = first; row < m_model->rowCount({}); ++row)
    if (m_model->Rows().Hidden(row)) setRowHidden(row, true);
  m_rangeStale = true;
  const QRect top = visualRect(m_model->index(first, 0));
  const QRect bottom = visualRect(m_model->index(m_model->rowCount({}) - 1, 0));
  const QRect rows = QRect(QPoint(0, top.top()), QPoint(viewport()->width() - 1, bottom.bottom()))
                         .intersected(viewport()->rect());
  if (top.isValid() && !rows.isEmpty()) viewport()->update(rows);
  return true;
}

void ReportList::UpdateRange() {
  m_rangeStale = false;
  m_rangeSet.start();
  updateGeometries();
}

void ReportList::scrollTo(const QModelIndex& index, ScrollHint hint) {
  // The scroll range must know every row before it can reach one.
  Settle();
  QTableView::scrollTo(index, hint);
}

void ReportList::UpdateRow(int row) {
  // A row the view has not heard of yet is announced now, which paints it
  // with the other new rows.
  if (row >= m_model->rowCount({}) && ShowNewRows()) return;
  const QRect cell = visualRect(m_model->index(row, 0));
  if (cell.isValid() && cell.intersects(viewport()->rect()))
    viewport()->update(QRect(0, cell.top(), viewport()->width(), cell.height()));
}

void ReportList::Select(int row) {
  if (row < 0 || row >= m_model->Rows().Count()) return clearSelection();
  Settle();
  selectRow(row);
}

int ReportList::SelectedRow() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

}  // namespace fernwick::runtime
