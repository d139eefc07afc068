// The application surface, GUI space and device built-ins: the letterbox of the application
// surface, GUI sizes and mouse mapping (one table), when the GUI transform is recomputed, the
// surface's size across disabling, device bounds and the virtual keys.
#include <gtest/gtest.h>

#include <functional>

#include "runner/Function/Function_Tamble.h"
#include "runner/Graphics/GuiDisplay.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/IO/IO_Input.h"
#include "runner/IO/IO_VirtualButtons.h"
#include "tests/runner/Function/BuiltinTestSupport.h"

namespace tamble_builtins_test {

// Fixture for built-ins whose state lies in globals, so Reset runs before and after each test and
// again between table rows. Frame, the settings calls and Mouse set the scene, and the built-ins
// are then asked for the result. Nums is public because the lambdas in the case table reach it
// through a TambleTest reference, which C++ does not allow for a protected member.
class TambleTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("application_get_position", &index)) Tamble_RegisterBuiltins();
    Reset();
  }
  void TearDown() override {
    Reset();
    Texture_FreeAll();  // the application surfaces the frames made
    IO_FreeVirtualButtons();
    BuiltinTest::TearDown();
  }
  static void Reset() {
    Display_InitGuiDefaults();
    WindowGeometry_Reset();
    Surface_Init();
    IO_ResetAll();
  }

  // A drawn frame: the application surface of w x h (when enabled) over a back buffer.
  static void Frame(int32_t surfaceW, int32_t surfaceH, int32_t backW, int32_t backH) {
    // The size is set before the frame begins, because AppSurface_BeginFrame is where the surface
    // takes it on.
    Surface_SetApplicationSize(surfaceW, surfaceH);
    AppSurface_BeginFrame(backW, backH);
  }
  // Writes the copy of the input that the built-ins read during a step, so no real pointer events
  // are needed.
  static void Mouse(int device, int x, int y) {
    IO_StepSide.mouseWindowX[device] = x;
    IO_StepSide.mouseWindowY[device] = y;
  }
  std::vector<double> Position() {
    RValue* r = Call("application_get_position", {});
    EXPECT_EQ(r->kind, VALUE_ARRAY);
    std::vector<double> out;
    // The values come in the order left, top, right, bottom, the last two being edges and not
    // sizes.
    for (int i = 0; i < RowLength(r, 0); ++i) out.push_back(Element(r, 0, i));
    return out;
  }

 public:
  // A call with number arguments, for the tables of cases.
  void Nums(const char* name, std::initializer_list<double> numbers) {
    std::vector<RValue*> args;
    for (double d : numbers) args.push_back(Real(d));
    Call(name, args);
  }
};

TEST_F(TambleTest, ApplicationPositionIsTheLetterboxWithKeepAspect) {
  struct Case {
    int32_t surfaceW, surfaceH, backW, backH;
    bool keepAspect, enabled;
    std::vector<double> want;
  };
  // The fractions are cut before they are added: 218 + 562 gives the bottom edge 780, while 218.75
  // + 562.5 would give 781. In the second row the height fits exactly, so (2000 - 1280) / 2 = 360
  // is left free on each side.
  const Case cases[] = {
      {1280, 720, 1000, 1000, true, true, {0, 218, 1000, 780}},  // h = 562.5, top = trunc(218.75)
      {1280, 720, 2000, 720, true, true, {360, 0, 1640, 720}},
      {1280, 720, 1280, 720, true, true, {0, 0, 1280, 720}},
      {1280, 720, 1000, 1000, false, true, {0, 0, 1000, 1000}},
      {1280, 720, 1000, 1000, true, false, {0, 0, 1000, 1000}},  // the surface was not used last frame
  };
  for (const Case& c : cases) {
    Reset();
    g_WindowDisplay.appSurfaceKeepAspect = c.keepAspect;
    // Has to come before Frame, since the frame records whether the surface was in use, and the
    // position depends on that record.
    Call("application_surface_enable", {Real(c.enabled ? 1 : 0)});
    Frame(c.surfaceW, c.surfaceH, c.backW, c.backH);
    EXPECT_EQ(Position(), c.want) << c.backW << "x" << c.backH << " keep " << c.keepAspect << " on " << c.enabled;
  }
}

TEST_F(TambleTest, GuiSizeAndMouseMappingTable) {
  struct Case {
    const char* what;
    std::function<void(TambleTest&)> settings;
    int32_t backW, backH;
    int mouseX, mouseY;
    double guiW, guiH, gx, gy;
  };
  // Half size maps 100 to 100 x 640 / 1280 = 50. In the letterbox row the 1280-wide surface is
  // shown 1000 wide, so x 500 becomes 500 x 1.28 = 640, and y 218, the top edge of the picture,
  // becomes 0. With offsets the mapping is (100 - 10) / 2 = 45 and (60 - 20) / 2 = 20. Maximising
  // alters the mapping but not the size queries, which still give the back buffer.
  const Case cases[] = {
      {"default size", [](TambleTest&) {}, 1280, 720, 100, 50, 1280, 720, 100, 50},
      {"half size", [](TambleTest& t) { t.Nums("display_set_gui_size", {640, 360}); }, 1280, 720, 100, 50, 640, 360,
       50, 25},
      // The default size is the back buffer's for the queries, the surface's for the mapping.
      {"default over a letterbox", [](TambleTest& t) { t.Nums("display_set_gui_size", {-1, -1}); }, 1000, 1000,
       500, 218, 1000, 1000, 640, 0},
      {"maximised at 2", [](TambleTest& t) { t.Nums("display_set_gui_maximize", {2, 2}); }, 1280, 720, 100, 60, 1280,
       720, 50, 30},
      {"maximised with offsets", [](TambleTest& t) { t.Nums("display_set_gui_maximise", {2, 2, 10, 20}); }, 1280,
       720, 100, 60, 1280, 720, 45, 20},
      {"maximised without arguments", [](TambleTest& t) { t.Nums("display_set_gui_maximise", {}); }, 1280, 720, 101,
       60, 1280, 720, 101, 60},
      {"maximised, odd width", [](TambleTest& t) { t.Nums("display_set_gui_maximize", {2, 2}); }, 1001, 720, 100,
       60, 1001, 720, 49, 30},
      {"size after maximise", [](TambleTest& t) {
         // The later call wins: x is 100 x 320 / 1280 = 25, where the factor of 2 alone would give
         // 50.
         t.Nums("display_set_gui_maximize", {2, 2});
         t.Nums("display_set_gui_size", {320, 180});
       },
       1280, 720, 100, 60, 320, 180, 25, 15},
  };
  for (const Case& c : cases) {
    Reset();
    c.settings(*this);
    Frame(1280, 720, c.backW, c.backH);
    // New settings reach the mouse mapping here, so the order settings, frame, bounds, query
    // matters.
    Display_UpdateGuiBounds();  // the GUI events start
    Mouse(0, c.mouseX, c.mouseY);
    EXPECT_EQ(CallReal("display_get_gui_width", {}), c.guiW) << c.what;
    EXPECT_EQ(CallReal("display_get_gui_height", {}), c.guiH) << c.what;
    EXPECT_EQ(CallReal("device_mouse_x_to_gui", {Real(0)}), c.gx) << c.what;
    EXPECT_EQ(CallReal("device_mouse_y_to_gui", {Real(0)}), c.gy) << c.what;
  }
}

TEST_F(TambleTest, GuiTransformChangesAtOnceOnlyWhileGuiDraws) {
  Frame(1280, 720, 1280, 720);
  Display_UpdateGuiBounds();
  Mouse(0, 101, 40);
  Call("display_set_gui_maximize", {Real(2), Real(2)});
  // Outside GUI drawing the new factor waits for the next bounds update, so x is still 101. After
  // the update it is 101 / 2 = 50.5, which the built-in cuts to 50.
  EXPECT_EQ(CallReal("device_mouse_x_to_gui", {Real(0)}), 101);
  Display_UpdateGuiBounds();
  EXPECT_EQ(CallReal("device_mouse_x_to_gui", {Real(0)}), 50);
  float gx = 0, gy = 0;
  Display_WindowToGui(101, 40, &gx, &gy);
  EXPECT_EQ(gx, 50.5f);  // no rounding for the gesture recogniser
  EXPECT_EQ(gy, 20.0f);
  float bounds[4];
  Display_GetGuiBounds(bounds);
  // The right edge is 1280 / 2 and the bottom edge 720 / 2.
  EXPECT_EQ(bounds[1], 640.0f);
  EXPECT_EQ(bounds[3], 360.0f);

  // While this flag is set, a size change recomputes the transform inside the call, so no bounds
  // update follows. 640 x 360 over 1280 x 720 halves again: 101 becomes 50.5, cut to 50.
  g_GuiSettings.drawingGui = true;
  EXPECT_EQ(CallReal("display_set_gui_size", {Real(640), Real(360)}), 0);
  EXPECT_EQ(CallReal("device_mouse_x_to_gui", {Real(0)}), 50);
  EXPECT_EQ(CallReal("device_mouse_y_to_gui", {Real(0)}), 20);
  g_GuiSettings.drawingGui = false;

  // The room-globals reset puts the settings back.
  Display_ResetGuiSettings();
  // -1 stands for the default size, the same value a script passes to display_set_gui_size to get
  // it back.
  EXPECT_EQ(g_GuiSettings.width, -1);
  EXPECT_FALSE(g_GuiSettings.maximise);
  EXPECT_EQ(g_GuiSettings.xOffset, kGuiNoOffset);
}

TEST_F(TambleTest, DisabledSurfaceFollowsTheWindowAndComesBackAtItsSize) {
  // This is the size that has to come back at the end.
  Frame(1280, 720, 1280, 720);
  EXPECT_EQ(CallReal("application_surface_is_enabled", {}), 1);
  Call("application_surface_enable", {Real(0)});
  EXPECT_EQ(CallReal("application_surface_is_enabled", {}), 0);
  // While disabled, the surface takes the size of the back buffer at the start of each frame.
  AppSurface_BeginFrame(1000, 600);  // resized window
  int32_t w = 0, h = 0;
  Surface_GetApplicationSize(&w, &h);
  EXPECT_EQ(w, 1000);
  EXPECT_EQ(h, 600);
  EXPECT_FALSE(g_AppSurface.usedLastFrame);
  // A second frame of another size shows that the remembered 1280 x 720 is not overwritten by the
  // sizes followed meanwhile.
  AppSurface_BeginFrame(800, 500);
  Call("application_surface_enable", {Real(0.7)});
  EXPECT_EQ(CallReal("application_surface_is_enabled", {}), 1);
  // The size is read again once a frame has begun with the surface enabled, for that is when it is
  // applied.
  AppSurface_BeginFrame(800, 500);
  Surface_GetApplicationSize(&w, &h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  EXPECT_TRUE(g_AppSurface.usedLastFrame);

  Call("application_surface_draw_enable", {Real(0.2)});
  EXPECT_FALSE(g_AppSurface.autoDraw);
  Call("application_surface_draw_enable", {Real(1)});
  EXPECT_TRUE(g_AppSurface.autoDraw);
}

TEST_F(TambleTest, DeviceNumbersOutsideTheTable) {
  Mouse(3, 70, 80);
  EXPECT_EQ(CallReal("device_mouse_raw_x", {Real(3)}), 70);
  EXPECT_EQ(CallReal("Tamble_MouseYRaw", {Real(3)}), 80);
  // No frame was drawn and the settings are the defaults, so the GUI position equals the raw one.
  EXPECT_EQ(CallReal("device_mouse_x_to_gui", {Real(3)}), 70);
  for (double d : {10.0, -1.0, 1000.0}) {
    // Outside the table the two families differ: the GUI mapping leaves its result undefined,
    // while the raw position is a real 0.
    EXPECT_EQ(Call("device_mouse_x_to_gui", {Real(d)})->kind, VALUE_UNDEFINED) << d;
    EXPECT_EQ(Call("device_mouse_y_to_gui", {Real(d)})->kind, VALUE_UNDEFINED) << d;
    EXPECT_EQ(CallReal("device_mouse_raw_x", {Real(d)}), 0) << d;
    EXPECT_EQ(CallReal("device_mouse_raw_y", {Real(d)}), 0) << d;
  }
  for (const char* name : {"device_get_tilt_x", "Tamble_GetTiltY", "device_get_tilt_z", "device_is_keypad_open"}) {
    EXPECT_EQ(CallReal(name, {}), 0) << name;
  }
  EXPECT_GT(CallReal("display_get_dpi_x", {}), 0);
  EXPECT_GT(CallReal("display_get_dpi_y", {}), 0);
  EXPECT_EQ(CallReal("window_has_focus", {}), 0);  // no game window here
  EXPECT_EQ(Call("clickable_add", {Real(0), Real(0), Real(0), Real(0), Real(0), Real(0)})->kind, VALUE_UNDEFINED);
}

TEST_F(TambleTest, VirtualKeys) {
  IO_AllocVirtualButtons();
  // The arguments are left, top, width, height and key, so the right edge is 10 + 30 = 40 and the
  // bottom 20 + 40 = 60. The handle is the slot number plus one, which keeps 0 free as an invalid
  // handle.
  const double handle = CallReal("virtual_key_add", {Real(10), Real(20), Real(30), Real(40), Real(65)});
  EXPECT_EQ(handle, 1);
  // Points at the slot itself, so the checks below see later changes without fetching it again.
  const VirtualButton* b = IO_GetVirtualButton(0);
  EXPECT_EQ(b->flags, kVirtualButtonInUse);
  EXPECT_EQ(b->right, 40);
  EXPECT_EQ(b->bottom, 60);
  EXPECT_EQ(b->key, 65);
  Call("virtual_key_show", {Real(handle)});
  EXPECT_EQ(b->flags, kVirtualButtonInUse | kVirtualButtonVisible);
  Call("Tamble_HideVirtualKey", {Real(handle)});
  EXPECT_EQ(b->flags, kVirtualButtonInUse);
  Call("virtual_key_delete", {Real(handle)});
  EXPECT_EQ(b->flags, 0);

  // A deleted key shown again through its old handle keeps its slot: only a slot whose flags are
  // all clear is free, so the next key goes to the slot after it and the old one stays shown.
  Call("virtual_key_show", {Real(handle)});
  EXPECT_EQ(CallReal("virtual_key_add", {Real(0), Real(0), Real(5), Real(5), Real(66)}), 2);
  EXPECT_EQ(b->flags, kVirtualButtonVisible);
  EXPECT_EQ(b->key, 65);
  // Hiding clears the one flag still set in slot 0, and deleting handle 2 clears slot 1. Both are
  // free again, which the loop below needs for its handles to start at 1.
  Call("virtual_key_hide", {Real(handle)});
  Call("virtual_key_delete", {Real(2)});
  EXPECT_EQ(IO_FindFreeVirtualButton(), 0);

  for (int i = 0; i < kIO_VirtualButtonSlots; ++i) {
    ASSERT_EQ(CallReal("Tamble_AddVirtualKey", {Real(0), Real(0), Real(1), Real(1), Real(i)}), i + 1);
  }
  // With every slot taken, adding gives -1 and reports no error.
  EXPECT_EQ(CallReal("virtual_key_add", {Real(0), Real(0), Real(1), Real(1), Real(1)}), -1);
  // The highest valid handle equals the slot count and belongs to the last slot.
  Call("virtual_key_show", {Real(kIO_VirtualButtonSlots)});
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(IO_GetVirtualButton(kIO_VirtualButtonSlots - 1)->flags, kVirtualButtonInUse | kVirtualButtonVisible);

  for (const char* name : {"virtual_key_delete", "virtual_key_show", "virtual_key_hide"}) {
    // 0 lies just below the first handle and the slot count plus one just above the last.
    // Subtracting one from -2147483648 would overflow a 32-bit int, so the range must be checked
    // before the handle is turned into a slot.
    for (double bad : {0.0, -4.0, kIO_VirtualButtonSlots + 1.0, -2147483648.0}) {
      ClearErrors();
      Call(name, {Real(bad)});
      EXPECT_TRUE(SawError("Illegal virtual key handle")) << name << " " << bad;
      EXPECT_EQ(Fatals(), 0);
      // A bad handle is reported, but the game goes on.
      EXPECT_FALSE(g_ErrorState.endingByError);
    }
  }
  // Slot 0 is still in use and still hidden, so none of the refused handles changed it.
  EXPECT_EQ(IO_GetVirtualButton(0)->flags, kVirtualButtonInUse);
}

}  // namespace tamble_builtins_test
