// The gpu_ builtins: blend modes and their read-back, fog, anisotropy range, the state map
// round trip and its sampler keys, the stack through the builtins.
#include "builtins/gpu_builtins.h"
#include "ds/ds_handles.h"
#include "ds/ds_map.h"
#include "graphics/gpu_state.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// The tests set state through the builtins and read it back either through the getters or straight
// from the GPU state, which is global and therefore reset on both sides of a test.
class GpuBuiltins : public ::testing::Test, public BuiltinCaller {
protected:
    void SetUp() override
    {
        static const bool registered = (RegisterGpuBuiltins(), true);
        (void)registered;
        GPUState_Reset();
    }
    void TearDown() override { GPUState_Reset(); }
    ErrorCapture errors_;
    OutputCapture out_;
};

// A wanted-state snapshot.
std::vector<int32_t> Snapshot()
{
    // Render states come first, then the sampler states, in one flat vector, so that two whole
    // states compare with a single ==.
    std::vector<int32_t> v(g_GPUState.wantedRender, g_GPUState.wantedRender + kGPURenderStates);
    v.insert(v.end(), g_GPUState.wantedSampler, g_GPUState.wantedSampler + kGPUSamplers);
    return v;
}
}  // namespace

TEST_F(GpuBuiltins, BlendModesAndTheirReadBack)
{
    // An unknown mode is refused with -1 and leaves mode 0 in place.
    EXPECT_EQ(Num("gpu_set_blendmode", 7), -1);
    EXPECT_EQ(Num("gpu_get_blendmode"), 0);
    Call("gpu_set_blendmode", 3);
    EXPECT_EQ(GPUState_GetState(kRSSrcBlend), 1);
    EXPECT_EQ(GPUState_GetState(kRSDestBlend), 4);
    EXPECT_EQ(Num("gpu_get_blendmode"), 3);
    // This pair of factors matches no simple mode, so the read-back gives -1.
    Call("gpu_set_blendmode_ext_sepalpha", 5, 6, 2, 2);
    EXPECT_EQ(Num("gpu_get_blendmode"), -1);
    EXPECT_EQ(GPUState_GetState(kRSSepAlpha), 1);
    // The form without separate alpha switches that state off again and copies its factors to
    // alpha: the destination alpha goes from 2 to 1.
    Call("gpu_set_blendmode_ext", 2, 1);
    EXPECT_EQ(GPUState_GetState(kRSSepAlpha), 0);
    EXPECT_EQ(GPUState_GetState(kRSDestBlendAlpha), 1);
    Call("gpu_set_blendmode", 1, 2);
    EXPECT_TRUE(errors_.Contains("gpu_set_blendmode() - should be passed a single parameter"));
}

TEST_F(GpuBuiltins, FogOffLeavesItsValues)
{
    Call("gpu_set_fog", 1, 0x112233, 10, 500);
    // The colour is stored with full alpha in the top byte. The state is a signed 32-bit value,
    // hence the cast before comparing.
    EXPECT_EQ(uint32_t(GPUState_GetState(kRSFogColour)), 0xFF112233u);
    // Switching fog off changes the enable state and drops the other arguments, so the end stays
    // 500 and doesn't become 30. Distances are kept as the bits of a float.
    Call("gpu_set_fog", 0, 0x445566, 20, 30);
    EXPECT_EQ(GPUState_GetState(kRSFogEnable), 0);
    EXPECT_EQ(GPUState_BitsFloat(GPUState_GetState(kRSFogEnd)), 500.0f);
    Call("gpu_set_fog", 1, 2);
    EXPECT_TRUE(errors_.Contains("gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))"));
}

TEST_F(GpuBuiltins, AnisotropyOutsideItsRangeChangesNothing)
{
    // The nearest values on either side of the range 1 to 16; stage 2 must keep its 16.
    for (int v : {0, 17}) {
        Call("gpu_set_tex_max_aniso", v);
        Call("gpu_set_tex_max_aniso_ext", 2, v);
    }
    EXPECT_EQ(Num("gpu_get_tex_max_aniso_ext", 2), 16);
    EXPECT_TRUE(out_.Contains("gpu_set_tex_max_aniso() - value must be between 1 and 16"));
    Call("gpu_set_tex_max_aniso_ext", 2, 4);
    EXPECT_EQ(Num("gpu_get_tex_max_aniso_ext", 2), 4);
    EXPECT_EQ(Num("gpu_get_tex_max_aniso"), 16);
    Call("gpu_set_texrepeat_ext", 9, 1);  // stage out of range: nothing
    Call("gpu_set_texrepeat", 1);
    EXPECT_EQ(Num("gpu_get_texrepeat"), 1);
    EXPECT_EQ(GPUState_GetStageState(7, kSSAddressV), 0);
}

TEST_F(GpuBuiltins, TheStateMapRoundTrips)
{
    // Values unlike the defaults, so that the round trip carries something a plain reset could not
    // reproduce.
    Call("gpu_set_fog", 1, 0x123456, 5.5, 100);
    Call("gpu_set_tex_mip_bias_ext", 3, 0.25);
    const double map = Num("gpu_get_state");
    ASSERT_GE(map, 0);
    // The map is reached directly here, not through a builtin, so the test takes the lock itself.
    DsMutex_Lock();
    EXPECT_EQ(GetDsMap(int32_t(map))->Size(), 98);
    DsMutex_Unlock();
    const auto before = Snapshot();
    Call("gpu_set_state", map);
    EXPECT_EQ(Snapshot(), before);

    // A digit after the key picks the stage and no digit means stage 0. Stage 12 is out of range,
    // so the 0 must not land on stage 0, whose filter stays 1.
    struct Case {
        const char* key;
        double value;
        int stage, number;
        int32_t expected;
    } cases[] = {
        {"mipbias3", 0.5, 3, kSSMipBias, GPUState_FloatBits(0.5f)},
        {"maxaniso", 8, 0, kSSMaxAniso, 8},
        {"magfilter12", 0, 0, kSSMagFilter, 1},
    };
    for (const Case& c : cases) {
        DsMutex_Lock();
        CDS_Map* m = GetDsMap(int32_t(map));
        // The map then holds a single key, so any other state that changes would come from a
        // misread key.
        m->Clear();
        RValue k{}, v{};
        RValue_InitString(&k, c.key);
        rvalue_set_real(&v, c.value);
        m->Replace(&k, &v);
        rvalue_free(&k);
        DsMutex_Unlock();
        Call("gpu_set_state", map);
        EXPECT_EQ(GPUState_GetStageState(c.stage, c.number), c.expected) << c.key;
        // A neighbouring stage must keep its value, even after "maxaniso" has set stage 0 to 8.
        EXPECT_EQ(GPUState_GetStageState(1, kSSMaxAniso), 16) << c.key;
    }
    Call("gpu_set_state", 99999);
    EXPECT_TRUE(errors_.Contains("gpu_set_state() - ds_map index is invalid"));
}

TEST_F(GpuBuiltins, TheStackThroughTheBuiltins)
{
    // The stack takes 32 entries, holding 0 to 31. The push at 32 is refused, so the pop brings
    // back 31; had it been stored, the pop would give 32.
    for (int i = 0; i < 33; i++) {
        Call("gpu_set_alphatestref", i);
        Call("gpu_push_state");
    }
    EXPECT_TRUE(out_.Contains("GPU state stack has run out of space\n"));
    Call("gpu_pop_state");
    EXPECT_EQ(Num("gpu_get_alphatestref"), 31);
    EXPECT_EQ(Num("gpu_set_ztestenable", 1), -1);
    EXPECT_EQ(Num("gpu_get_ztestenable"), 1);
}
