#pragma once

#include "platform/render/FontLibrary.h"
#include "platform/render/GlProgram.h"
#include "platform/render/PicturesAhead.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

#include <epoxy/gl.h>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ss::render {

struct GlRendererSettings {
  int shadowMapSize = 2048;   ///< Texels per side of the sun's depth map.
  int textCacheFrames = 300;  ///< Text textures unused for this many frames are freed.
  FontFiles fonts{};
};

/// OpenGL 3.3 core / OpenGL ES 3.0 renderer drawing into a Window's context. Copies of small
/// meshes sharing a material (but for its colour) are merged into one draw per pass; larger
/// meshes sharing mesh and material are drawn instanced; the sun casts a PCF-filtered shadow map fitted to
/// the first camera's view out to the shadow distance; transparent items, sprites and particles follow the
/// opaque ones back to front; the overlay is drawn last in submission order.
class GlRenderer final : public Renderer {
 public:
  /// Needs the window's context current on this thread. Throws std::runtime_error when a
  /// shader does not build; the mesh programs build by the second frame (see
  /// meshProgramsBuilt), so a fault in them is thrown by that frame's render.
  explicit GlRenderer(const Window& window, GlRendererSettings settings = {});
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  MeshId createMesh(const MeshData& mesh) override;
  void destroyMesh(MeshId mesh) override;
  void setCoarserMesh(MeshId mesh, MeshId coarser, float detail) override;
  void setShadowMesh(MeshId mesh, MeshId shadow) override;
  TextureId createTexture(const ImageRgba& image) override;
  TextureId loadTexture(const std::string& path) override;
  [[nodiscard]] glm::ivec2 textureSize(TextureId texture) const override;
  void destroyTexture(TextureId texture) override;
  MaterialId createMaterial(const Material& material) override;
  void updateMaterial(MaterialId id, const Material& material) override;
  [[nodiscard]] glm::ivec2 measureText(const std::string& text, FontStyle style, int pixelSize) override;
  void render(const Frame& frame) override;
  void renderAndCapture(const Frame& frame, const std::string& pngPath, int scale) override;
  [[nodiscard]] FrameStats lastFrameStats() const override { return stats_; }
  [[nodiscard]] glm::ivec2 screenSize() const override { return window_.drawableSize(); }

  /// Pictures decoded ahead on a worker: loadTexture takes its picture from there when it is
  /// one of them, and decodes the file itself otherwise.
  void usePicturesAhead(std::shared_ptr<PicturesAhead> pictures) { picturesAhead_ = std::move(pictures); }

  /// Number of text textures currently cached.
  [[nodiscard]] std::size_t cachedTextCount() const { return textCache_.size(); }
  /// True once the sun's depth map has its full storage: from the second frame drawn, or
  /// the first that casts shadows.
  [[nodiscard]] bool shadowMapSized() const { return shadowMapSized_; }
  /// True once every mesh program variant is compiled: from the second frame drawn, or the
  /// first that has mesh items.
  [[nodiscard]] bool meshProgramsBuilt() const { return meshProgramsBuilt_; }

  /// A diagnostic of fill: with counting on, every batch of the frames drawn (a merged batch
  /// per copy) is wrapped in an occlusion query and its fragments are read back at the end of
  /// the frame, which stalls until the frame is drawn. Shaded counts the fragments that pass
  /// the depth test (those a rasteriser shades); Covered turns the depth test off for the
  /// cameras' opaque batches and counts every fragment they cover (the picture is then wrong).
  /// Desktop GL only: on OpenGL ES nothing is counted.
  enum class FragmentCounting { Off, Shaded, Covered };
  struct BatchFragments {
    int pass = 0;  ///< 0: the sun's near cascade, 1: its far one, 2 + c: the c-th camera in depth order
    std::uint32_t mesh = 0, material = 0;
    bool textured = false, transparent = false;
    std::uint64_t triangles = 0, fragments = 0;
  };
  void setFragmentCounting(FragmentCounting mode) { counting_ = mode; }
  /// The counts of the last frame drawn with counting on, in drawing order.
  [[nodiscard]] const std::vector<BatchFragments>& fragmentCounts() const { return fragmentCounts_; }

 private:
  /// Uploads `image`, with `levels` (its mipChain) when made already.
  TextureId addTexture(const ImageRgba& image, const std::vector<ImageRgba>* levels);

  struct GpuMesh {
    GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
    GLsizei indexCount = 0;
    /// A sphere around every vertex, in the mesh's own space (for culling).
    glm::vec3 boundsCentre{0.0f};
    float boundsRadius = 0.0f;
    /// CPU copy of a small mesh, kept so its visible copies can be merged into one draw.
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    /// Drawn instead where `detail` (own units) shows smaller than kDetailPixels; 0: none.
    std::uint32_t coarser = 0;
    float detail = 0.0f;
    /// Drawn instead in the sun's shadow map, where it is merged too; 0: none.
    std::uint32_t shadow = 0;
  };
  /// What a pass can see: the planes of a view-projection volume and, with fog, the
  /// distance from the eye beyond which everything is fog colour.
  struct CullVolume {
    glm::vec4 planes[6];
    glm::vec3 eye{0.0f};
    float fogFar = 0.0f;  ///< 0: no fog limit
    /// Screen pixels a metre covers at one metre from the eye (perspective), or anywhere
    /// (orthographic): picks the coarser meshes.
    float pixelsPerMetre = 0.0f;
    bool perspective = true;
  };
  static CullVolume cullVolume(const glm::mat4& viewProj, const glm::vec3& eye, const Fog& fog);
  /// The camera's pixels per metre for `volume`, on a viewport `heightPixels` tall.
  static void setDetailScale(CullVolume& volume, const Camera& camera, float heightPixels);
  /// The mesh an item draws with in a pass: its own, or its coarser one where the detail
  /// that one leaves out is too small to see.
  const GpuMesh& meshForPass(const DrawItem& item, const GpuMesh& own, const CullVolume& volume) const;
  /// The mesh a merged item casts its shadow with: the shadow mesh of its own, or else `drawn`.
  const GpuMesh& casterFor(const GpuMesh& own, const GpuMesh& drawn) const;
  bool visible(const DrawItem& item, const CullVolume& volume) const;
  struct GpuTexture {
    GLuint id = 0;
    glm::ivec2 size{0};
  };
  struct CachedText {
    GLuint texture = 0;
    glm::ivec2 size{0};
    std::uint64_t lastUsedFrame = 0;
  };
  /// One instanced draw: `count` model matrices starting at `firstInstance` of the frame's buffer.
  /// A merged batch (mesh 0) instead draws `count` indices from `firstInstance` of the frame's
  /// merged index buffer: copies of small meshes already placed in the world.
  struct Batch {
    std::uint32_t mesh, material;
    std::size_t firstInstance, count;
    std::uint64_t triangles = 0;
  };
  /// A vertex of a merged batch: world space, with its item's base colour.
  struct MergedVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::vec4 color;
  };
  struct QuadVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
  };
  struct OverlayVertex {
    glm::vec2 position, uv;
    glm::vec4 color;
    glm::vec2 local, fill;
  };

  struct MeshUniforms {
    GLint viewProj, lightViewProj, emissive, unlit, toLight, lightColor, ambient, shadowBias, cameraPos, fogColor,
        fogParams, texture, shadowMap, shadowScale, nearMargin, farFromNear, farRect;
  };
  /// One compiled variant of the mesh program and where its uniforms sit.
  struct MeshProgram {
    GlProgram program;
    MeshUniforms uniforms{};
  };
  /// The two mesh programs a camera pass draws with: for untextured and textured materials.
  struct PassPrograms {
    const MeshProgram* untextured = nullptr;
    const MeshProgram* textured = nullptr;
  };

  /// One frame into the bound framebuffer: the plan (batches of every pass, one upload), the
  /// sun's shadow pass, each camera's pass in depth order, then the overlay.
  void drawFrame(const Frame& frame, glm::ivec2 target, float overlayScale);
  /// The sun's view for a frame, in two cascades sharing one depth range: an orthographic box
  /// around the near part of the main camera's view, drawn into the map's lower-left `texels`,
  /// and one around its whole view out to the shadow distance at twice the texel, drawn at
  /// `farOrigin` beside it. A map seen from above (or a view whose near part leaves no room)
  /// has the one box only, and `farTexels` is zero.
  struct ShadowView {
    glm::mat4 lightViewProj{1.0f};
    glm::ivec2 texels{1};
    glm::vec2 used{1.0f};  ///< texels over the map's size: where the box's far corner lies in the map
    glm::mat4 farViewProj{1.0f};
    glm::ivec2 farTexels{0}, farOrigin{0};
    /// A point's place in the near box (0..1) to its place in the far one: scale (xy), offset (zw).
    /// Zero when there is no far box, so that no point falls inside it.
    glm::vec4 farFromNear{0.0f};
    glm::vec4 farRect{0.0f};  ///< the far box in the map: corner (xy) and size (zw), over the map's size
    glm::ivec2 cleared{1};    ///< the corner of the map cleared for the frame
  };
  ShadowView computeShadowView(const Camera& camera, const DirectionalLight& sun, float aspect) const;
  /// What a frame draws, gathered before any draw call: the cameras in depth order, the sun's
  /// view and the batches of every pass, their instances and merged vertices uploaded once.
  struct FramePlan {
    std::vector<std::size_t> cameraOrder;
    bool shadows = false;
    ShadowView shadow;
    std::vector<Batch> shadowBatches, farShadowBatches;
    std::vector<std::vector<Batch>> opaqueBatches, transparentBatches;  ///< per camera, in cameraOrder
  };
  /// Splits the frame's drawable items into opaque (sorted by mesh and look) and transparent,
  /// and maps each material to its look.
  void sortItems(const Frame& frame);
  void planFrame(const Frame& frame, glm::ivec2 target, FramePlan& plan);
  void drawShadowPass(const FramePlan& plan);
  /// The plan's camera `c`: its clear, opaque batches, sky, transparent batches, sprites and particles.
  void drawCameraPass(const Frame& frame, glm::ivec2 target, const FramePlan& plan, std::size_t c);
  void collectBatches(const Frame& frame, const std::vector<std::size_t>& opaqueOrder, std::uint32_t layerMask,
                      bool castersOnly, const CullVolume& volume, std::vector<Batch>& out);
  /// Draws batches; with `programs` each batch takes its material's uniforms and the program
  /// for its texturing, without (the shadow pass) the bound program draws them all.
  void drawBatches(const std::vector<Batch>& batches, const PassPrograms* programs);
  void bindInstances(const GpuMesh& mesh, std::size_t firstInstance);
  void appendMerged(const GpuMesh& mesh, const DrawItem& item, const glm::vec4& color);
  void uploadFrameBuffers();
  void drawSky(const Camera& camera, const Sky& sky, float aspect);
  void drawSpritesAndParticles(const Frame& frame, const Camera& camera, const glm::mat4& viewProj);
  void flushQuads(GLuint texture);
  void drawOverlay(const Frame& frame, glm::ivec2 target, float scale);
  /// Gives the sun's depth map its full storage (see the constructor).
  void sizeShadowMap();
  /// Compiles every mesh program variant (see meshProgramsBuilt).
  void buildMeshPrograms();
  void appendOverlayQuad(const PixelRect& rect, const glm::vec4& uvRect, const glm::vec4& color, FillMode mode,
                         float fill, const std::optional<PixelRect>& clip, GLuint texture);
  void ensureQuadIndexCapacity(std::size_t quads);
  void flushOverlay();
  const CachedText& textTexture(const OverlayText& text, int pixelSize);
  void evictUnusedText();
  void setMaterialUniforms(const Material& material, const MeshUniforms& uniforms);
  GLuint textureOrWhite(TextureId texture) const;
  void countDraw(std::uint64_t triangles) {
    ++stats_.drawCalls;
    stats_.triangles += triangles;
  }

  const Window& window_;
  GlRendererSettings settings_;
  std::array<MeshProgram, kMeshVariantCount> meshPrograms_;
  GlProgram shadowProgram_, skyProgram_, quadProgram_, overlayProgram_, overlayFillProgram_;
  std::unordered_map<std::uint32_t, GpuMesh> meshes_;
  std::unordered_map<std::uint32_t, GpuTexture> textures_;
  std::unordered_map<std::uint32_t, Material> materials_;
  std::uint32_t nextId_ = 1;
  GLuint whiteTexture_ = 0, dotTexture_ = 0;
  GLuint instanceBuffer_ = 0;
  /// One drawn copy of a mesh: where it is and its material's base colour.
  struct Instance {
    glm::mat4 model;
    glm::vec4 color;
  };
  std::vector<Instance> instances_;
  /// Per frame: every merged batch's vertices and indices, uploaded once.
  std::vector<MergedVertex> mergedVertices_;
  std::vector<std::uint32_t> mergedIndices_;
  GLuint mergedVao_ = 0, mergedVertexBuffer_ = 0, mergedIndexBuffer_ = 0;
  /// Per frame: each material's first look-alike (same but for the base colour), by id.
  std::unordered_map<std::uint32_t, std::uint32_t> batchMaterial_;
  GLuint shadowTexture_ = 0, shadowFramebuffer_ = 0;
  bool shadowMapSized_ = false;
  bool meshProgramsBuilt_ = false;
  std::uint64_t framesDrawn_ = 0;
  GLuint emptyVao_ = 0;
  GLuint quadVao_ = 0, quadBuffer_ = 0, quadIndexBuffer_ = 0;
  std::size_t quadIndexCapacity_ = 0;
  std::vector<QuadVertex> quadVertices_;
  GLuint overlayVao_ = 0, overlayBuffer_ = 0;
  std::vector<OverlayVertex> overlayVertices_;
  GLuint overlayBatchTexture_ = 0;
  bool overlayBatchFill_ = false;  // the batch draws with the fill program
  FontLibrary fonts_;
  std::shared_ptr<PicturesAhead> picturesAhead_;
  std::unordered_map<std::string, CachedText> textCache_;
  std::uint64_t frameNumber_ = 0;
  FrameStats stats_{};
  FramePlan plan_;
  std::vector<std::size_t> scratchOrder_;
  std::vector<std::size_t> scratchTransparent_;
  std::vector<Batch> scratchBatches_;
  struct MergedEntry {
    std::uint32_t look;
    float distance2;  ///< Squared distance from the pass's eye.
    std::size_t item;
    const GpuMesh* mesh;  ///< The item's mesh for this pass (perhaps its coarser one).
  };
  std::vector<MergedEntry> scratchMerged_;
  std::vector<std::size_t> scratchParticleOrder_;
  /// Fragment counting (see setFragmentCounting): the pass being drawn, each merged copy's mesh
  /// and index range, and the queries of the frame with what each counts.
  FragmentCounting counting_ = FragmentCounting::Off;
  int countingPass_ = 0;
  struct MergedRun {
    std::uint32_t mesh;
    std::size_t firstIndex, count;
  };
  std::vector<MergedRun> mergedRuns_;
  std::vector<std::pair<GLuint, BatchFragments>> pendingCounts_;
  std::vector<BatchFragments> fragmentCounts_;
  [[nodiscard]] bool counting() const {
    return counting_ != FragmentCounting::Off && window_.dialect() != ShaderDialect::Gles30;
  }
  /// Draws with an occlusion query round it when counting.
  template <class Draw>
  void countedDraw(BatchFragments what, Draw&& draw);
  void readFragmentCounts();
};

}  // namespace ss::render
