/*
 * Holds the GLSL bodies of the renderer's programs and puts together the text to compile. A caller
 * looks a program up by name, then passes each of its two bodies through withHeader, which adds
 * the version line and any defines. The mesh bodies test their switches with #if and so need the
 * lines from meshVariantDefines; the overlay body uses #ifdef and also works without a define.
 * meshVariantIndex and meshVariants share one numbering, so a table of compiled variants can be
 * indexed by it.
 */
#include "platform/render/Shaders.h"

#include <stdexcept>

namespace ss::render {
namespace {

// Lit, shadowed, fogged meshes. Per-instance model matrix in attributes 3..6 and the
// instance's base colour in attribute 7 (so meshes that differ only in colour share a batch).
// Compiled once per variant (meshVariantDefines): SS_SHADOWS, SS_FOG_MODE and SS_TEXTURED
// take out at compile time what a pass or a material does not use. A software rasteriser
// runs both sides of a branch on a uniform, so a skipped branch there still costs its pixels.
constexpr std::string_view kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uToLight;
out vec4 vColor;
out vec3 vWorldPos;
out float vFacingLight;  // the normal's cosine to the sun, for the front face
out vec2 vUv;
out vec3 vLightPos;  // in the near shadow cascade's box (orthographic: no w)
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    // The normal turns by the cofactor matrix: the inverse transpose times the determinant, so
    // the same direction once normalised (and, for merged batches' identity, the normal
    // itself), without a matrix inverse per vertex. The sign keeps mirrored copies right.
    mat3 linear = mat3(model);
    mat3 cofactor = mat3(cross(linear[1], linear[2]), cross(linear[2], linear[0]), cross(linear[0], linear[1]));
    vec3 normal = (dot(linear[0], cofactor[0]) < 0.0 ? -1.0 : 1.0) * (cofactor * aNormal);
    // Lit per vertex: the models are flat-shaded (one normal per face), so this is the
    // per-pixel result there, for one value passed on instead of three and no normalising
    // per pixel.
    vFacingLight = dot(normalize(normal), uToLight);
    vUv = aUv;
    vColor = aColor;
#if SS_SHADOWS
    vLightPos = (uLightViewProj * world).xyz;
#else
    vLightPos = vec3(0.0);
#endif
    gl_Position = uViewProj * world;
}
)";

// Shadow lookup maps the light position from -1..1 to 0..1, uses the near cascade while it is more
// than the margin inside that box, and otherwise rescales xy into the far one. Both compare the
// same p.z, so the cascades must share one depth range. Points beyond the far box or the depth
// range are lit. The bias grows from 1 to 3 times uShadowBias as the light turns grazing. Emissive
// is added before fog, so fog hides it too. Linear fog from 20 to 200 is half mixed at 110; the
// 0.001 floor avoids dividing by zero when both ends are equal.
constexpr std::string_view kMeshFragment = R"(
in vec4 vColor;
in vec3 vWorldPos;
in float vFacingLight;
in vec2 vUv;
in vec3 vLightPos;
out vec4 fragColor;
uniform vec3 uEmissive;
uniform sampler2D uTexture;
uniform int uUnlit;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowBias;
uniform vec2 uShadowScale;  // the share of the map the near cascade was drawn into
uniform vec2 uNearMargin;   // a texel of the near cascade, over its size
uniform vec4 uFarFromNear;  // the near box's 0..1 to the far box's: scale (xy), offset (zw)
uniform vec4 uFarRect;      // the far cascade in the map: corner (xy), size (zw)
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uFogParams;

#if SS_SHADOWS
float shadowVisibility(float nDotL) {
    vec3 p = vLightPos * 0.5 + 0.5;
    if (p.z >= 1.0) return 1.0;
    vec2 uv;
    if (all(greaterThan(p.xy, uNearMargin)) && all(lessThan(p.xy, 1.0 - uNearMargin))) {
        uv = p.xy * uShadowScale;
    } else {
        vec2 f = p.xy * uFarFromNear.xy + uFarFromNear.zw;
        if (f.x <= 0.0 || f.x >= 1.0 || f.y <= 0.0 || f.y >= 1.0) return 1.0;
        uv = uFarRect.xy + f * uFarRect.zw;
    }
    float bias = uShadowBias * (1.0 + 2.0 * (1.0 - nDotL));
    // One hardware-filtered 2x2 comparison: soft enough at a few centimetres a texel, and on a
    // software rasteriser every further tap costs as much as the rest of the shading.
    return texture(uShadowMap, vec3(uv, p.z - bias));
}
#endif

void main() {
#if SS_TEXTURED
    vec4 albedo = vColor * texture(uTexture, vUv);
#else
    vec4 albedo = vColor;  // an untextured material samples plain white
#endif
    vec3 color = albedo.rgb;
    if (uUnlit == 0) {
        float nDotL = max(gl_FrontFacing ? vFacingLight : -vFacingLight, 0.0);
#if SS_SHADOWS
        float visibility = nDotL > 0.0 ? shadowVisibility(nDotL) : 0.0;
        color = albedo.rgb * (uAmbient + uLightColor * nDotL * visibility);
#else
        color = albedo.rgb * (uAmbient + uLightColor * nDotL);
#endif
    }
    color += uEmissive;
#if SS_FOG_MODE == 1
    float eyeDistance = length(vWorldPos - uCameraPos);
    color = mix(color, uFogColor, clamp((eyeDistance - uFogParams.x) / max(uFogParams.y - uFogParams.x, 0.001), 0.0, 1.0));
#elif SS_FOG_MODE == 2
    color = mix(color, uFogColor, 1.0 - exp(-uFogParams.z * length(vWorldPos - uCameraPos)));
#endif
    fragColor = vec4(color, albedo.a);
}
)";

// Depth only, from the light.
constexpr std::string_view kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uLightViewProj;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    gl_Position = uLightViewProj * (model * vec4(aPosition, 1.0));
}
)";

// Writes no colour: the depth buffer is filled from gl_Position alone. The empty stage is still
// supplied because OpenGL ES needs a fragment shader to link a program.
constexpr std::string_view kShadowFragment = R"(
void main() {
}
)";

// Sky gradient on a full-screen triangle made from the vertex index (no vertex buffer), on
// the far plane: drawn after the opaque meshes, it shades only the pixels they left empty.
constexpr std::string_view kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects the pixel on the near and far planes and takes the direction between them, which
// works for perspective and orthographic cameras alike. Each point is divided by its own w before
// the subtraction. Directions below the horizon clamp to the horizon colour, and the square root
// makes the top colour come in early: dir.y of 0.25 is already half way.
constexpr std::string_view kSkyFragment = R"(
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
void main() {
    vec4 nearPoint = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 farPoint = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    float up = clamp(dir.y, 0.0, 1.0);
    fragColor = vec4(mix(uHorizon, uTop, sqrt(up)), 1.0);
}
)";

// Sprites and particles: quads expanded on the CPU, textured and tinted.
constexpr std::string_view kQuadVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Applies neither light nor fog. Alpha is passed on, so the blend state set for the draw decides
// how the quad mixes with the screen.
constexpr std::string_view kQuadFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTexture;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

// 2D overlay in screen pixels. aFill: x = mode (0 none, 1 horizontal, 2 radial), y = amount;
// aLocal is the position inside the unclipped rectangle, 0..1, y down.
constexpr std::string_view kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aFill;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec2 vFill;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vFill = aFill;
    vec2 ndc = vec2(aPosition.x / uScreenSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreenSize.y * 2.0);
    gl_Position = vec4(ndc, 0.0, 1.0);
}
)";

// A horizontal fill of 0.25 keeps the left quarter. A radial one starts at the top and runs
// clockwise, because y points down and atan gets (d.x, -d.y): straight up is 0, right is a quarter
// turn. Angles on the left half come out negative, so a full turn is added before comparing. The
// mode arrives as an interpolated float, hence the tests against 0.5 and 1.5 rather than equality.
constexpr std::string_view kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec2 vFill;
out vec4 fragColor;
uniform sampler2D uTexture;
const float kTurn = 6.28318530718;
void main() {
    // Only quads with a fill run its tests (SS_FILL): a software rasteriser pays for the
    // arc's atan on every pixel of every quad it is compiled into.
#ifdef SS_FILL
    if (vFill.x > 0.5 && vFill.x < 1.5 && vLocal.x > vFill.y) discard;
    if (vFill.x > 1.5) {
        vec2 d = vLocal - vec2(0.5);
        float angle = atan(d.x, -d.y);
        if (angle < 0.0) angle += kTurn;
        if (angle > vFill.y * kTurn) discard;
    }
#endif
    vec4 color = vColor * texture(uTexture, vUv);
    // A fully transparent texel leaves the screen as it is: skip its blend and write (most of
    // a line of text's box).
    if (color.a <= 0.0) discard;
    fragColor = color;
}
)";

}  // namespace

// Built on the first call and kept until the program exits, so references into it, such as those
// shaderProgram returns, stay valid.
const std::vector<ShaderProgramSource>& shaderPrograms() {
  static const std::vector<ShaderProgramSource> programs = {
      {"mesh", kMeshVertex, kMeshFragment},
      {"shadow", kShadowVertex, kShadowFragment},
      {"sky", kSkyVertex, kSkyFragment},
      {"quad", kQuadVertex, kQuadFragment},
      {"overlay", kOverlayVertex, kOverlayFragment},
  };
  return programs;
}

const ShaderProgramSource& shaderProgram(std::string_view name) {
  for (const ShaderProgramSource& program : shaderPrograms()) {
    if (program.name == name) return program;
  }
  throw std::out_of_range("no shader program named '" + std::string(name) + "'");
}

std::string shaderHeader(ShaderDialect dialect) {
  if (dialect == ShaderDialect::Gles30) {
    // GLSL ES gives fragment shaders no default precision for float or sampler2DShadow, so the
    // bodies would not compile without these lines.
    return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
  }
  return "#version 330 core\n";
}

// The order is fixed: the version line must come before any other code, and the defines must come
// before the #if lines that read them.
std::string withHeader(ShaderDialect dialect, std::string_view body, std::string_view defines) {
  return shaderHeader(dialect) + std::string(defines) + std::string(body);
}

// Packs the variant as fogMode * 4 + shadows * 2 + textured: exponential fog with shadows and no
// texture gives (2 * 2 + 1) * 2 + 0 = 10. fogMode must be 0, 1 or 2; a 3 would give at least 12,
// past the end of the table.
std::size_t meshVariantIndex(const MeshVariant& variant) {
  return (static_cast<std::size_t>(variant.fogMode) * 2 + (variant.shadows ? 1 : 0)) * 2 + (variant.textured ? 1 : 0);
}

// Switches that are off are still defined, as 0, because the sources test their values. Fog mode 0
// matches neither fog branch and leaves the colour alone.
std::string meshVariantDefines(const MeshVariant& variant) {
  return "#define SS_SHADOWS " + std::to_string(variant.shadows ? 1 : 0) + "\n#define SS_FOG_MODE " +
         std::to_string(variant.fogMode) + "\n#define SS_TEXTURED " + std::to_string(variant.textured ? 1 : 0) + "\n";
}

// The loops visit 3 * 2 * 2 = 12 combinations and store each at its own index, so their nesting
// order does not matter. A new switch needs the count, the index formula, the loops and the
// defines changed together.
const std::vector<MeshVariant>& meshVariants() {
  static const std::vector<MeshVariant> variants = [] {
    std::vector<MeshVariant> all(kMeshVariantCount);
    for (int fog = 0; fog < 3; ++fog) {
      for (bool shadows : {false, true}) {
        for (bool textured : {false, true}) {
          const MeshVariant v{shadows, fog, textured};
          all[meshVariantIndex(v)] = v;
        }
      }
    }
    return all;
  }();
  return variants;
}

}  // namespace ss::render
