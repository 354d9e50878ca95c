// The window and drawing-surface ids of the library controls, as a host that has
// only the libraries and their public headers reads them.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "controls/trellan/trellan_typelib.h"
#include "controls/vitrane/vitrane_typelib.h"
#include "platform/widgets/automation/handle_table.h"
#include "tests/controls/hosted/library_host.h"

namespace morvane::testing {
namespace {

using automation::HandleTable;

struct HandlesRow {
  const char* label;
  const char* classId;
  automation::DispId hDC;
  automation::DispId hWnd;
};

TEST(HostedHandles, HwndNamesTheControlAndHdcASurfaceOfItsOwnUntilTheControlIsGone) {
  const HandlesRow rows[] = {
      {"Trellan", trellan::kClassId, trellan::dispid::hDC, trellan::dispid::hWnd},
      {"Vitrane", vitrane::kClassId, vitrane::dispid::hDC, vitrane::dispid::hWnd},
  };
  for (const HandlesRow& row : rows) {
    SCOPED_TRACE(row.label);
    // The host is held by a unique_ptr so that reset further down can destroy it, and the control
    // with it, while the ids read from it stay in hand.
    auto host = std::make_unique<LibraryHost>(row.classId, QStringLiteral("ucControl"));
    host->control().InitProperties();
    const QVariant wnd = host->Get(row.hWnd);
    const QVariant dc = host->Get(row.hDC);
    EXPECT_EQ(wnd.typeId(), QMetaType::Int);
    EXPECT_EQ(dc.typeId(), QMetaType::Int);
    // ObjectOf maps the window id back to the hosted widget itself.
    EXPECT_EQ(HandleTable::ObjectOf(wnd.toInt()), host->widget());
    EXPECT_NE(dc.toInt(), 0);
    EXPECT_NE(dc.toInt(), wnd.toInt());
    // The surface id is in the table as an address with no object, which is how it differs from
    // the window id.
    EXPECT_EQ(HandleTable::ObjectOf(dc.toInt()), nullptr) << "a surface is no widget";
    EXPECT_NE(HandleTable::AddressOf(dc.toInt()), nullptr);
    EXPECT_EQ(host->Get(row.hDC), dc) << "the same surface at every read";
    EXPECT_EQ(host->Get(row.hWnd), wnd);

    // Once the host and its control are destroyed, neither id resolves any more: the table drops
    // both entries along with the control.
    host.reset();
    EXPECT_EQ(HandleTable::ObjectOf(wnd.toInt()), nullptr);
    EXPECT_EQ(HandleTable::AddressOf(dc.toInt()), nullptr);
  }
}

}  // namespace
}  // namespace morvane::testing
