#include "platform/render/GlRenderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace ss::render {
namespace {

constexpr GLuint kInstanceAttribute = 3;  // Model matrix columns use attributes 3..6.
constexpr GLuint kInstanceColorAttribute = 7;
/// Meshes up to this many vertices are drawn merged: every visible copy sharing a look is
/// placed in the world on the CPU and drawn in one call, whatever its mesh. Larger meshes
/// draw instanced, one call per mesh and look.
constexpr std::size_t kMergedVertexLimit = 2048;
/// A coarser mesh takes over where what it leaves out would cover fewer screen pixels than this.
constexpr float kDetailPixels = 2.0f;
/// The share of the shadowed depth of the view that the near, full-detail shadow cascade covers.
constexpr float kNearCascadeShare = 0.3f;

/// Same material but for the base colour (which travels with each instance).
bool sameBatch(const Material& a, const Material& b) {
  return a.texture == b.texture && a.emissive == b.emissive && a.unlit == b.unlit && a.transparent == b.transparent;
}

GLuint makeTexture(int width, int height, const std::uint8_t* pixels, bool mipmaps, GLint wrap,
                   const std::vector<ImageRgba>* levels = nullptr) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  if (mipmaps && (width > 1 || height > 1)) {
    // The mip chain is made on the CPU: glGenerateMipmap is a GPU blit, and on a software
    // driver its first use compiles blit shaders, which cost more than the halving itself.
    // A picture decoded ahead brings its chain, made on the worker.
    std::vector<ImageRgba> made;
    if (levels == nullptr) {
      made = mipChain(ImageRgba{width, height,
                                std::vector<std::uint8_t>(pixels, pixels + static_cast<std::size_t>(width) *
                                                                               static_cast<std::size_t>(height) * 4)});
      levels = &made;
    }
    for (std::size_t index = 1; index < levels->size(); ++index) {
      const ImageRgba& level = (*levels)[index];
      glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(index), GL_RGBA8, level.width, level.height, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, level.pixels.data());
    }
  }
  return id;
}

/// Soft round dot for particles: white, alpha falling smoothly from the centre to the rim.
ImageRgba makeSoftDot(int size) {
  ImageRgba image{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size * size) * 4, 255)};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
      const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
      const float t = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      image.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4 +
                   3] = static_cast<std::uint8_t>(t * t * (3.0f - 2.0f * t) * 255.0f);
    }
  }
  return image;
}

std::uint32_t packColor(const glm::vec4& c) {
  auto channel = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return channel(c.r) << 24 | channel(c.g) << 16 | channel(c.b) << 8 | channel(c.a);
}

/// The fog a camera sees: a perspective view looks through the air; an orthographic one is
/// a map seen from high above (the mini-map), drawn clear whatever the weather.
Fog fogSeenBy(const Camera& camera, const Environment& env) {
  return camera.projection == Projection::Orthographic ? Fog{} : env.fog;
}

}  // namespace

GlRenderer::GlRenderer(const Window& window, GlRendererSettings settings)
    : window_(window), settings_(std::move(settings)), fonts_(settings_.fonts) {
  const ShaderDialect dialect = window.dialect();
  shadowProgram_ = GlProgram(dialect, shaderProgram("shadow"));
  skyProgram_ = GlProgram(dialect, shaderProgram("sky"));
  quadProgram_ = GlProgram(dialect, shaderProgram("quad"));
  overlayProgram_ = GlProgram(dialect, shaderProgram("overlay"));
  overlayFillProgram_ = GlProgram(dialect, shaderProgram("overlay"), kOverlayFillDefine);

  // The white that untextured quads sample is made like the game's pictures (a power of two,
  // repeating, with its mip chain): a software driver builds a fragment program per kind of
  // texture a shader samples, and the first screen then needs one kind fewer.
  const std::uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  whiteTexture_ = makeTexture(2, 2, white, true, GL_REPEAT);
  const ImageRgba dot = makeSoftDot(64);
  dotTexture_ = makeTexture(dot.width, dot.height, dot.pixels.data(), true, GL_CLAMP_TO_EDGE);

  glGenBuffers(1, &instanceBuffer_);
  glGenVertexArrays(1, &emptyVao_);

  // Sun depth map with hardware depth comparison (one tap, filtered 2x2 by the hardware). It
  // starts at one texel, enough to check the framebuffer here; its full storage (16 MB at
  // 2048 texels, which a software driver takes tens of milliseconds to allocate) is made by
  // the second frame, or the first that casts shadows (sizeShadowMap), so the first screen
  // does not wait for it and a level's frames never do.
  settings_.shadowMapSize = std::max(16, settings_.shadowMapSize);
  glGenTextures(1, &shadowTexture_);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    throw std::runtime_error("the shadow map framebuffer is incomplete on this GL driver");
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  // Shared index buffer of quads (0 1 2, 0 2 3 per four vertices) for sprites, particles, overlay.
  glGenBuffers(1, &quadIndexBuffer_);
  glGenVertexArrays(1, &quadVao_);
  glGenBuffers(1, &quadBuffer_);
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                        reinterpret_cast<void*>(offsetof(QuadVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                        reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                        reinterpret_cast<void*>(offsetof(QuadVertex, color)));

  // Merged batches: world-space vertices carrying their colour; the model matrix attributes stay
  // off and read as the identity (set before each merged draw).
  glGenVertexArrays(1, &mergedVao_);
  glGenBuffers(1, &mergedVertexBuffer_);
  glGenBuffers(1, &mergedIndexBuffer_);
  glBindVertexArray(mergedVao_);
  glBindBuffer(GL_ARRAY_BUFFER, mergedVertexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mergedIndexBuffer_);
  {
    const GLsizei stride = sizeof(MergedVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MergedVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MergedVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MergedVertex, uv)));
    glEnableVertexAttribArray(kInstanceColorAttribute);
    glVertexAttribPointer(kInstanceColorAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MergedVertex, color)));
  }

  glGenVertexArrays(1, &overlayVao_);
  glGenBuffers(1, &overlayBuffer_);
  glBindVertexArray(overlayVao_);
  glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer_);
  const GLsizei stride = sizeof(OverlayVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, local)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, fill)));
  glBindVertexArray(0);
}

GlRenderer::~GlRenderer() {
  for (auto& [id, mesh] : meshes_) {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vertexBuffer);
    glDeleteBuffers(1, &mesh.indexBuffer);
  }
  for (auto& [id, texture] : textures_) glDeleteTextures(1, &texture.id);
  for (auto& [key, text] : textCache_) glDeleteTextures(1, &text.texture);
  const GLuint textures[] = {whiteTexture_, dotTexture_, shadowTexture_};
  glDeleteTextures(3, textures);
  const GLuint buffers[] = {instanceBuffer_, quadBuffer_,         quadIndexBuffer_,
                            overlayBuffer_,  mergedVertexBuffer_, mergedIndexBuffer_};
  glDeleteBuffers(6, buffers);
  const GLuint vaos[] = {emptyVao_, quadVao_, overlayVao_, mergedVao_};
  glDeleteVertexArrays(4, vaos);
  glDeleteFramebuffers(1, &shadowFramebuffer_);
}

MeshId GlRenderer::createMesh(const MeshData& data) {
  if (data.vertices.empty() || data.indices.size() < 3) return {};
  GpuMesh mesh;
  glGenVertexArrays(1, &mesh.vao);
  glGenBuffers(1, &mesh.vertexBuffer);
  glGenBuffers(1, &mesh.indexBuffer);
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  for (GLuint column = 0; column < 4; ++column) {
    glEnableVertexAttribArray(kInstanceAttribute + column);
    glVertexAttribDivisor(kInstanceAttribute + column, 1);
  }
  glEnableVertexAttribArray(kInstanceColorAttribute);
  glVertexAttribDivisor(kInstanceColorAttribute, 1);
  glBindVertexArray(0);
  mesh.indexCount = static_cast<GLsizei>(data.indices.size() / 3 * 3);
  if (data.vertices.size() <= kMergedVertexLimit) {
    mesh.vertices = data.vertices;
    mesh.indices.assign(data.indices.begin(), data.indices.begin() + mesh.indexCount);
    // An index past the vertices would read outside the merged buffer's copy of this mesh.
    const auto count = static_cast<std::uint32_t>(mesh.vertices.size());
    for (std::uint32_t& index : mesh.indices) index = std::min(index, count - 1);
  }
  glm::vec3 low(data.vertices.front().position);
  glm::vec3 high = low;
  for (const Vertex& v : data.vertices) {
    low = glm::min(low, v.position);
    high = glm::max(high, v.position);
  }
  mesh.boundsCentre = (low + high) * 0.5f;
  for (const Vertex& v : data.vertices)
    mesh.boundsRadius = std::max(mesh.boundsRadius, glm::distance(v.position, mesh.boundsCentre));
  meshes_.emplace(nextId_, mesh);
  return MeshId{nextId_++};
}

void GlRenderer::destroyMesh(MeshId id) {
  const auto found = meshes_.find(id.value);
  if (found == meshes_.end()) return;
  glDeleteVertexArrays(1, &found->second.vao);
  glDeleteBuffers(1, &found->second.vertexBuffer);
  glDeleteBuffers(1, &found->second.indexBuffer);
  meshes_.erase(found);
}

void GlRenderer::setCoarserMesh(MeshId mesh, MeshId coarser, float detail) {
  const auto found = meshes_.find(mesh.value);
  if (found == meshes_.end()) return;
  // Only merged meshes change per copy; an instanced one keeps its batch.
  const auto other = meshes_.find(coarser.value);
  const bool usable = other != meshes_.end() && !found->second.vertices.empty() && !other->second.vertices.empty() &&
                      detail > 0.0f && std::isfinite(detail);
  found->second.coarser = usable ? coarser.value : 0;
  found->second.detail = usable ? detail : 0.0f;
}

void GlRenderer::setShadowMesh(MeshId mesh, MeshId shadow) {
  const auto found = meshes_.find(mesh.value);
  if (found == meshes_.end()) return;
  // Merged meshes only: the caster takes the copy's place in the merged shadow batch.
  const auto other = meshes_.find(shadow.value);
  const bool usable = other != meshes_.end() && !found->second.vertices.empty() && !other->second.vertices.empty();
  found->second.shadow = usable ? shadow.value : 0;
}

const GlRenderer::GpuMesh& GlRenderer::casterFor(const GpuMesh& own, const GpuMesh& drawn) const {
  if (own.shadow == 0) return drawn;
  const auto shadow = meshes_.find(own.shadow);
  return shadow == meshes_.end() ? drawn : shadow->second;
}

TextureId GlRenderer::createTexture(const ImageRgba& image) { return addTexture(image, nullptr); }

TextureId GlRenderer::addTexture(const ImageRgba& image, const std::vector<ImageRgba>* levels) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    return {};
  }
  const GLuint id = makeTexture(image.width, image.height, image.pixels.data(), true, GL_REPEAT, levels);
  textures_.emplace(nextId_, GpuTexture{id, {image.width, image.height}});
  return TextureId{nextId_++};
}

TextureId GlRenderer::loadTexture(const std::string& path) {
  if (picturesAhead_)
    if (std::optional<std::vector<ImageRgba>> levels = picturesAhead_->take(path))
      return levels->empty() ? TextureId{} : addTexture(levels->front(), &*levels);
  return createTexture(loadImageFile(path));
}

glm::ivec2 GlRenderer::textureSize(TextureId texture) const {
  const auto found = textures_.find(texture.value);
  return found == textures_.end() ? glm::ivec2(0) : found->second.size;
}

void GlRenderer::destroyTexture(TextureId texture) {
  const auto found = textures_.find(texture.value);
  if (found == textures_.end()) return;
  glDeleteTextures(1, &found->second.id);
  textures_.erase(found);
}

MaterialId GlRenderer::createMaterial(const Material& material) {
  materials_.emplace(nextId_, material);
  return MaterialId{nextId_++};
}

void GlRenderer::updateMaterial(MaterialId id, const Material& material) {
  if (auto found = materials_.find(id.value); found != materials_.end()) found->second = material;
}

glm::ivec2 GlRenderer::measureText(const std::string& text, FontStyle style, int pixelSize) {
  return fonts_.measure(text, style, pixelSize);
}

GLuint GlRenderer::textureOrWhite(TextureId texture) const {
  const auto found = textures_.find(texture.value);
  return found == textures_.end() ? whiteTexture_ : found->second.id;
}

void GlRenderer::buildMeshPrograms() {
  // Every mesh variant compiles here, with the others, so no pass waits for one in play.
  const ShaderDialect dialect = window_.dialect();
  for (const MeshVariant& variant : meshVariants()) {
    MeshProgram& mesh = meshPrograms_[meshVariantIndex(variant)];
    mesh.program = GlProgram(dialect, shaderProgram("mesh"), meshVariantDefines(variant));
    const GlProgram& m = mesh.program;
    mesh.uniforms = {m.uniform("uViewProj"),    m.uniform("uLightViewProj"), m.uniform("uEmissive"),
                     m.uniform("uUnlit"),       m.uniform("uToLight"),       m.uniform("uLightColor"),
                     m.uniform("uAmbient"),     m.uniform("uShadowBias"),    m.uniform("uCameraPos"),
                     m.uniform("uFogColor"),    m.uniform("uFogParams"),     m.uniform("uTexture"),
                     m.uniform("uShadowMap"),   m.uniform("uShadowScale"),   m.uniform("uNearMargin"),
                     m.uniform("uFarFromNear"), m.uniform("uFarRect")};
  }
  meshProgramsBuilt_ = true;
}

void GlRenderer::sizeShadowMap() {
  const int size = settings_.shadowMapSize;
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  shadowMapSized_ = true;
}

void GlRenderer::render(const Frame& frame) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  drawFrame(frame, window_.drawableSize(), 1.0f);
}

void GlRenderer::renderAndCapture(const Frame& frame, const std::string& pngPath, int scale) {
  if (scale != 1 && scale != 2)
    throw std::invalid_argument("capture scale must be 1 or 2, got " + std::to_string(scale));
  render(frame);
  const glm::ivec2 size = window_.drawableSize() * scale;
  GLuint framebuffer = 0;
  GLuint renderbuffers[2] = {0, 0};
  if (scale == 1) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
  } else {
    // Real 2x rendering: the same frame drawn again into an offscreen target twice the size.
    const FrameStats screenStats = stats_;
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(2, renderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glDeleteFramebuffers(1, &framebuffer);
      glDeleteRenderbuffers(2, renderbuffers);
      throw LoadError("cannot write picture '" + pngPath + "': no offscreen target of " + std::to_string(size.x) + "x" +
                      std::to_string(size.y));
    }
    drawFrame(frame, size, 2.0f);
    stats_ = screenStats;
    glReadBuffer(GL_COLOR_ATTACHMENT0);
  }
  ImageRgba image{size.x, size.y,
                  std::vector<std::uint8_t>(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4)};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  if (framebuffer != 0) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(2, renderbuffers);
  }
  // GL rows run bottom to top; pictures top to bottom. Screenshots are opaque.
  const std::size_t rowBytes = static_cast<std::size_t>(size.x) * 4;
  std::vector<std::uint8_t> row(rowBytes);
  for (int y = 0; y < size.y / 2; ++y) {
    std::uint8_t* top = image.pixels.data() + static_cast<std::size_t>(y) * rowBytes;
    std::uint8_t* bottom = image.pixels.data() + static_cast<std::size_t>(size.y - 1 - y) * rowBytes;
    std::memcpy(row.data(), top, rowBytes);
    std::memcpy(top, bottom, rowBytes);
    std::memcpy(bottom, row.data(), rowBytes);
  }
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  saveImagePng(image, pngPath);
}

namespace {
/// Width over height of a camera's viewport on a target of `target` pixels.
float viewportAspect(const Camera& camera, glm::ivec2 target) {
  const ViewportRect& vp = camera.viewport;
  const int w = std::max(1, static_cast<int>(std::lround(vp.width * static_cast<float>(target.x))));
  const int h = std::max(1, static_cast<int>(std::lround(vp.height * static_cast<float>(target.y))));
  return static_cast<float>(w) / static_cast<float>(h);
}

/// Height in pixels of a camera's viewport on a target of `target` pixels.
float viewportHeight(const Camera& camera, glm::ivec2 target) {
  return std::max(1.0f, std::round(camera.viewport.height * static_cast<float>(target.y)));
}
}  // namespace

GlRenderer::ShadowView GlRenderer::computeShadowView(const Camera& camera, const DirectionalLight& sun,
                                                     float aspect) const {
  const float reach = std::max(sun.shadowDistance, 1.0f);
  const int mapSize = settings_.shadowMapSize;
  glm::vec3 dir = glm::length(sun.direction) > 1e-6f ? glm::normalize(sun.direction) : glm::vec3(0, -1, 0);
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const glm::mat4 lightView = glm::lookAt(glm::vec3(0.0f), dir, up);
  const glm::mat4 cameraToWorld = glm::inverse(camera.view);

  // The part of the view that gets shadows: the camera's frustum from its near plane out to
  // the shadow distance (a map seen from above: its box, as deep as it is wide).
  const bool perspective = camera.projection == Projection::Perspective;
  const float nearZ = std::max(camera.nearClip, 0.01f);
  const float farZ =
      std::clamp(perspective ? reach : nearZ + 2.0f * reach, nearZ + 0.01f, std::max(camera.farClip, nearZ + 0.01f));
  const float tanHalf = std::tan(glm::radians(std::clamp(camera.fovDegrees, 1.0f, 179.0f)) * 0.5f);
  struct Box {
    glm::vec3 low{std::numeric_limits<float>::max()};
    glm::vec3 high{std::numeric_limits<float>::lowest()};
  };
  // The light-space box around the view's slice from `z0` to `z1` in front of the camera.
  auto sliceBox = [&](float z0, float z1) {
    Box box;
    for (const float z : {z0, z1}) {
      const float h = perspective ? z * tanHalf : camera.orthographicSize;
      const float w = h * aspect;
      for (const glm::vec2 c : {glm::vec2(-w, -h), glm::vec2(w, -h), glm::vec2(w, h), glm::vec2(-w, h)}) {
        const glm::vec3 p(lightView * (cameraToWorld * glm::vec4(c, -z, 1.0f)));
        box.low = glm::min(box.low, p);
        box.high = glm::max(box.high, p);
      }
    }
    return box;
  };
  const Box whole = sliceBox(nearZ, farZ);

  // Texels keep one size, that of a map spanning twice the shadow distance (larger only when
  // the slice would not fit the map), and each box's corner sits on whole texels: shadow
  // edges hold still as the camera turns and moves, and the map is only as big as the view
  // needs, so the sun pass fills no more texels than it must.
  const float extent = std::max(whole.high.x - whole.low.x, whole.high.y - whole.low.y);
  const float texel = std::max(2.0f * reach, extent) / static_cast<float>(mapSize);
  // Depth: from well toward the sun (tall buildings outside the slice still cast into it) to
  // the slice's far side, the same for both cascades so one depth compares against either.
  // The light looks down its -Z.
  const float towardSun = whole.high.z + std::max(3.0f * reach, 60.0f);
  const float depthFar = -whole.low.z + 1.0f;
  struct Placed {
    glm::vec2 low;
    glm::ivec2 texels;
    float texel;
  };
  auto place = [&](const Box& box, float size) {
    Placed placed{{std::floor(box.low.x / size) * size, std::floor(box.low.y / size) * size}, {}, size};
    placed.texels.x = std::clamp(static_cast<int>(std::ceil((box.high.x - placed.low.x) / size)) + 1, 1, mapSize);
    placed.texels.y = std::clamp(static_cast<int>(std::ceil((box.high.y - placed.low.y) / size)) + 1, 1, mapSize);
    return placed;
  };
  auto projection = [&](const Placed& placed) {
    return glm::ortho(placed.low.x, placed.low.x + static_cast<float>(placed.texels.x) * placed.texel, placed.low.y,
                      placed.low.y + static_cast<float>(placed.texels.y) * placed.texel, -towardSun, depthFar) *
           lightView;
  };

  // Two cascades: the near part of the view at full detail, where the player looks closely,
  // and the whole view at twice the texel beside it in the map. The far one needs a quarter
  // of the texels the whole view would at full detail, and on a software rasteriser the sun
  // pass costs by the texel.
  ShadowView view;
  const Placed nearBox = place(sliceBox(nearZ, nearZ + (farZ - nearZ) * kNearCascadeShare), texel);
  const Placed farBox = place(whole, 2.0f * texel);
  glm::ivec2 farOrigin(-1);
  if (nearBox.texels.x + 2 + farBox.texels.x <= mapSize && farBox.texels.y <= mapSize)
    farOrigin = {nearBox.texels.x + 2, 0};
  else if (nearBox.texels.y + 2 + farBox.texels.y <= mapSize && farBox.texels.x <= mapSize)
    farOrigin = {0, nearBox.texels.y + 2};
  if (!perspective || farOrigin.x < 0) {
    // A map seen from above, or a near slice too big to leave room: one box, at full detail.
    const Placed only = place(whole, texel);
    view.lightViewProj = projection(only);
    view.texels = only.texels;
    view.used = glm::vec2(view.texels) / static_cast<float>(mapSize);
    view.cleared = view.texels + 1;
    return view;
  }
  view.lightViewProj = projection(nearBox);
  view.texels = nearBox.texels;
  view.used = glm::vec2(view.texels) / static_cast<float>(mapSize);
  view.farViewProj = projection(farBox);
  view.farTexels = farBox.texels;
  view.farOrigin = farOrigin;
  // A point's place in the near box (0..1) to its place in the far one.
  const glm::vec2 nearSpan = glm::vec2(nearBox.texels) * nearBox.texel;
  const glm::vec2 farSpan = glm::vec2(farBox.texels) * farBox.texel;
  view.farFromNear = glm::vec4(nearSpan / farSpan, (nearBox.low - farBox.low) / farSpan);
  view.farRect = glm::vec4(glm::vec2(farOrigin), glm::vec2(farBox.texels)) / static_cast<float>(mapSize);
  view.cleared = glm::max(nearBox.texels, farOrigin + farBox.texels) + 1;
  view.cleared = glm::min(view.cleared, glm::ivec2(mapSize));
  return view;
}

GlRenderer::CullVolume GlRenderer::cullVolume(const glm::mat4& viewProj, const glm::vec3& eye, const Fog& fog) {
  CullVolume v;
  // The six planes of the clip volume (left, right, bottom, top, near, far), normals inward.
  const glm::mat4 m = glm::transpose(viewProj);
  v.planes[0] = m[3] + m[0];
  v.planes[1] = m[3] - m[0];
  v.planes[2] = m[3] + m[1];
  v.planes[3] = m[3] - m[1];
  v.planes[4] = m[3] + m[2];
  v.planes[5] = m[3] - m[2];
  for (glm::vec4& p : v.planes) p /= std::max(glm::length(glm::vec3(p)), 1e-12f);
  v.eye = eye;
  // Beyond full fog a mesh shows only the fog colour: it need not be drawn.
  if (fog.mode == FogMode::Linear && fog.end > fog.start) v.fogFar = fog.end;
  if (fog.mode == FogMode::Exponential && fog.density > 0.0f) v.fogFar = std::log(1000.0f) / fog.density;
  return v;
}

void GlRenderer::setDetailScale(CullVolume& volume, const Camera& camera, float heightPixels) {
  volume.perspective = camera.projection == Projection::Perspective;
  volume.pixelsPerMetre =
      volume.perspective
          ? heightPixels / (2.0f * std::tan(glm::radians(std::clamp(camera.fovDegrees, 1.0f, 179.0f)) * 0.5f))
          : heightPixels / (2.0f * std::max(camera.orthographicSize, 1e-3f));
}

const GlRenderer::GpuMesh& GlRenderer::meshForPass(const DrawItem& item, const GpuMesh& own,
                                                   const CullVolume& volume) const {
  if (own.coarser == 0 || volume.pixelsPerMetre <= 0.0f) return own;
  const auto coarser = meshes_.find(own.coarser);
  if (coarser == meshes_.end()) return own;

  const float x = glm::length(glm::vec3(item.model[0]));
  const float y = glm::length(glm::vec3(item.model[1]));
  const float z = glm::length(glm::vec3(item.model[2]));
  float pixels = own.detail * std::min({x, y, z}) * volume.pixelsPerMetre;
  if (volume.perspective) {
    // Measured at the copy's nearest possible point: a long building switches by its near end.
    const glm::vec3 centre(item.model * glm::vec4(own.boundsCentre, 1.0f));
    const float nearest = glm::distance(centre, volume.eye) - own.boundsRadius * std::max({x, y, z});
    pixels /= std::max(nearest, 1e-3f);
  }
  return pixels < kDetailPixels ? coarser->second : own;
}

bool GlRenderer::visible(const DrawItem& item, const CullVolume& volume) const {
  const auto it = meshes_.find(item.mesh.value);
  if (it == meshes_.end()) return false;
  const GpuMesh& mesh = it->second;
  const glm::vec3 centre = glm::vec3(item.model * glm::vec4(mesh.boundsCentre, 1.0f));
  const float scale = std::max({glm::length(glm::vec3(item.model[0])), glm::length(glm::vec3(item.model[1])),
                                glm::length(glm::vec3(item.model[2]))});
  const float radius = mesh.boundsRadius * scale;
  for (const glm::vec4& p : volume.planes)
    if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
  if (volume.fogFar > 0.0f && glm::distance(centre, volume.eye) - radius > volume.fogFar) return false;
  return true;
}

void GlRenderer::collectBatches(const Frame& frame, const std::vector<std::size_t>& opaqueOrder,
                                std::uint32_t layerMask, bool castersOnly, const CullVolume& volume,
                                std::vector<Batch>& out) {
  // The shadow pass writes depth only: every look of a mesh shares its batch there.
  auto lookOf = [&](const DrawItem& item) { return castersOnly ? 0u : batchMaterial_.at(item.material.value); };
  // Visible copies of small meshes, per look, merged after the walk (one draw per look), near
  // ones first so the depth test spares the shading of what they hide.
  std::vector<MergedEntry>& merged = scratchMerged_;
  merged.clear();
  std::size_t i = 0;
  while (i < opaqueOrder.size()) {
    const DrawItem& first = frame.items[opaqueOrder[i]];
    const std::uint32_t firstLook = lookOf(first);
    const GpuMesh& mesh = meshes_.at(first.mesh.value);
    const bool mergeable = !mesh.vertices.empty();
    const std::size_t start = instances_.size();
    std::size_t j = i;
    for (; j < opaqueOrder.size(); ++j) {
      const DrawItem& item = frame.items[opaqueOrder[j]];
      if (item.mesh != first.mesh || lookOf(item) != firstLook) break;
      if (item.layer < 0 || item.layer > 31 || ((layerMask >> item.layer) & 1u) == 0) continue;
      if (castersOnly && !item.castShadows) continue;
      if (!visible(item, volume)) continue;
      if (mergeable) {
        const glm::vec3 d = glm::vec3(item.model[3]) - volume.eye;
        const GpuMesh& drawn = meshForPass(item, mesh, volume);
        merged.push_back({firstLook, glm::dot(d, d), opaqueOrder[j], castersOnly ? &casterFor(mesh, drawn) : &drawn});
      } else
        instances_.push_back({item.model, materials_.at(item.material.value).baseColor});
    }
    if (instances_.size() > start) {
      const std::size_t count = instances_.size() - start;
      out.push_back({first.mesh.value, first.material.value, start, count,
                     static_cast<std::uint64_t>(mesh.indexCount / 3) * count});
    }
    i = j;
  }
  std::stable_sort(merged.begin(), merged.end(), [](const MergedEntry& a, const MergedEntry& b) {
    return a.look != b.look ? a.look < b.look : a.distance2 < b.distance2;
  });
  std::size_t k = 0;
  while (k < merged.size()) {
    const std::uint32_t look = merged[k].look;
    const std::size_t firstIndex = mergedIndices_.size();
    const DrawItem& lead = frame.items[merged[k].item];
    for (; k < merged.size() && merged[k].look == look; ++k) {
      const DrawItem& item = frame.items[merged[k].item];
      if (counting()) {
        const std::uint32_t own = item.mesh.value;
        // The copy's own mesh, its shadow mesh or its coarser one.
        const GpuMesh& mesh = meshes_.at(own);
        std::uint32_t drawn = mesh.coarser;
        if (merged[k].mesh == &mesh) drawn = own;
        if (mesh.shadow != 0 && merged[k].mesh == &casterFor(mesh, mesh)) drawn = mesh.shadow;
        mergedRuns_.push_back({drawn, mergedIndices_.size(), merged[k].mesh->indices.size()});
      }
      appendMerged(*merged[k].mesh, item, materials_.at(item.material.value).baseColor);
    }
    const std::size_t count = mergedIndices_.size() - firstIndex;
    out.push_back({0, lead.material.value, firstIndex, count, count / 3});
  }
}

void GlRenderer::appendMerged(const GpuMesh& mesh, const DrawItem& item, const glm::vec4& color) {
  const auto base = static_cast<std::uint32_t>(mergedVertices_.size());
  const glm::mat3 linear(item.model);
  const float det = glm::determinant(linear);
  const glm::mat3 normals = std::abs(det) > 1e-12f ? glm::transpose(glm::inverse(linear)) : linear;
  const glm::vec3 offset(item.model[3]);
  for (const Vertex& v : mesh.vertices)
    mergedVertices_.push_back({linear * v.position + offset, normals * v.normal, v.uv, color});
  for (std::uint32_t index : mesh.indices) mergedIndices_.push_back(base + index);
}

void GlRenderer::uploadFrameBuffers() {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max<std::size_t>(instances_.size(), 1) * sizeof(Instance)),
               instances_.empty() ? nullptr : instances_.data(), GL_STREAM_DRAW);
  if (mergedIndices_.empty()) return;
  glBindVertexArray(mergedVao_);
  glBindBuffer(GL_ARRAY_BUFFER, mergedVertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mergedVertices_.size() * sizeof(MergedVertex)),
               mergedVertices_.data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mergedIndices_.size() * sizeof(std::uint32_t)),
               mergedIndices_.data(), GL_STREAM_DRAW);
  glBindVertexArray(0);
}

void GlRenderer::bindInstances(const GpuMesh& mesh, std::size_t firstInstance) {
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const std::size_t base = firstInstance * sizeof(Instance);
  for (GLuint column = 0; column < 4; ++column) {
    glVertexAttribPointer(kInstanceAttribute + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, model) + column * sizeof(glm::vec4)));
  }
  glVertexAttribPointer(kInstanceColorAttribute, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<void*>(base + offsetof(Instance, color)));
}

void GlRenderer::setMaterialUniforms(const Material& material, const MeshUniforms& uniforms) {
  glUniform3fv(uniforms.emissive, 1, glm::value_ptr(material.emissive));
  glUniform1i(uniforms.unlit, material.unlit ? 1 : 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, textureOrWhite(material.texture));
}

template <class Draw>
void GlRenderer::countedDraw(BatchFragments what, Draw&& draw) {
  if (!counting()) {
    draw();
    return;
  }
  GLuint query = 0;
  glGenQueries(1, &query);
  glBeginQuery(GL_SAMPLES_PASSED, query);
  draw();
  glEndQuery(GL_SAMPLES_PASSED);
  what.pass = countingPass_;
  pendingCounts_.emplace_back(query, what);
}

void GlRenderer::readFragmentCounts() {
  if (!counting()) return;
  fragmentCounts_.clear();
  for (auto& [query, what] : pendingCounts_) {
    GLuint64 passed = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &passed);
    glDeleteQueries(1, &query);
    what.fragments = passed;
    fragmentCounts_.push_back(what);
  }
  pendingCounts_.clear();
}

void GlRenderer::drawBatches(const std::vector<Batch>& batches, const PassPrograms* programs) {
  GLuint bound = 0;
  for (const Batch& batch : batches) {
    BatchFragments what{0, batch.mesh, batch.material, false, false, batch.triangles, 0};
    if (programs != nullptr) {
      const Material& material = materials_.at(batch.material);
      // A material without a loaded texture would sample white: its variant skips the fetch.
      const MeshProgram& mesh =
          textures_.contains(material.texture.value) ? *programs->textured : *programs->untextured;
      what.textured = &mesh == programs->textured;
      what.transparent = material.transparent;
      if (mesh.program.id() != bound) {
        bound = mesh.program.id();
        glUseProgram(bound);
      }
      setMaterialUniforms(material, mesh.uniforms);
    }
    if (batch.mesh == 0) {
      glBindVertexArray(mergedVao_);
      // The model matrix attributes are off in this array: they read as these constants.
      for (GLuint column = 0; column < 4; ++column) {
        glm::vec4 identity(0.0f);
        identity[static_cast<int>(column)] = 1.0f;
        glVertexAttrib4fv(kInstanceAttribute + column, glm::value_ptr(identity));
      }
      auto drawRange = [](std::size_t first, std::size_t count) {
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(first * sizeof(std::uint32_t)));
      };
      if (!counting()) {
        drawRange(batch.firstInstance, batch.count);
      } else {
        // Counted per copy, in the batch's order.
        for (const MergedRun& run : mergedRuns_) {
          if (run.firstIndex < batch.firstInstance || run.firstIndex >= batch.firstInstance + batch.count) continue;
          what.mesh = run.mesh;
          what.triangles = run.count / 3;
          countedDraw(what, [&] { drawRange(run.firstIndex, run.count); });
        }
      }
    } else {
      const GpuMesh& mesh = meshes_.at(batch.mesh);
      bindInstances(mesh, batch.firstInstance);
      countedDraw(what, [&] {
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.count));
      });
    }
    countDraw(batch.triangles);
  }
}

void GlRenderer::drawSky(const Camera& camera, const Sky& sky, float aspect) {
  // Where an opaque mesh wrote depth the test fails; cleared pixels (depth 1) pass.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glUseProgram(skyProgram_.id());
  const glm::mat4 invViewProj = glm::inverse(camera.projectionMatrix(aspect) * camera.view);
  glUniformMatrix4fv(skyProgram_.uniform("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(invViewProj));
  glUniform3fv(skyProgram_.uniform("uTop"), 1, glm::value_ptr(sky.top));
  glUniform3fv(skyProgram_.uniform("uHorizon"), 1, glm::value_ptr(sky.horizon));
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  countDraw(1);
  glDepthMask(GL_TRUE);
}

void GlRenderer::drawFrame(const Frame& frame, glm::ivec2 target, float overlayScale) {
  stats_ = {};
  ++frameNumber_;
  target = glm::max(target, glm::ivec2(1));
  FramePlan& plan = plan_;
  planFrame(frame, target, plan);

  GLint targetFramebuffer = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &targetFramebuffer);
  if (plan.shadows) {
    drawShadowPass(plan);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(targetFramebuffer));
  }

  glViewport(0, 0, target.x, target.y);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (std::size_t c = 0; c < plan.cameraOrder.size(); ++c) drawCameraPass(frame, target, plan, c);
  glDisable(GL_SCISSOR_TEST);
  drawOverlay(frame, target, overlayScale);
  glBindVertexArray(0);
  readFragmentCounts();
  evictUnusedText();
}

void GlRenderer::sortItems(const Frame& frame) {
  // Items with a live mesh and material, split into opaque (grouped by mesh and material) and transparent.
  std::vector<std::size_t>& opaque = scratchOrder_;
  opaque.clear();
  scratchTransparent_.clear();
  for (std::size_t i = 0; i < frame.items.size(); ++i) {
    const DrawItem& item = frame.items[i];
    const auto material = materials_.find(item.material.value);
    if (material == materials_.end() || !meshes_.contains(item.mesh.value)) continue;
    (material->second.transparent ? scratchTransparent_ : opaque).push_back(i);
  }
  // Materials that differ only in colour draw in one batch: each maps to its first look-alike.
  batchMaterial_.clear();
  std::vector<std::uint32_t> looks;
  for (const DrawItem& item : frame.items) {
    if (batchMaterial_.contains(item.material.value) || !materials_.contains(item.material.value)) continue;
    const Material& m = materials_.at(item.material.value);
    std::uint32_t match = item.material.value;
    for (std::uint32_t look : looks)
      if (sameBatch(materials_.at(look), m)) {
        match = look;
        break;
      }
    if (match == item.material.value) looks.push_back(match);
    batchMaterial_.emplace(item.material.value, match);
  }
  std::stable_sort(opaque.begin(), opaque.end(), [&](std::size_t a, std::size_t b) {
    const DrawItem& x = frame.items[a];
    const DrawItem& y = frame.items[b];
    if (x.mesh.value != y.mesh.value) return x.mesh.value < y.mesh.value;
    return batchMaterial_.at(x.material.value) < batchMaterial_.at(y.material.value);
  });
}

void GlRenderer::planFrame(const Frame& frame, glm::ivec2 target, FramePlan& plan) {
  sortItems(frame);
  const std::vector<std::size_t>& opaque = scratchOrder_;
  const Environment& env = frame.environment;
  plan.cameraOrder.resize(frame.cameras.size());
  std::iota(plan.cameraOrder.begin(), plan.cameraOrder.end(), std::size_t{0});
  std::stable_sort(plan.cameraOrder.begin(), plan.cameraOrder.end(),
                   [&](std::size_t a, std::size_t b) { return frame.cameras[a].depth < frame.cameras[b].depth; });

  // Every instance matrix of the frame goes into one buffer upload: shadow casters, then per camera.
  instances_.clear();
  mergedVertices_.clear();
  mergedIndices_.clear();
  mergedRuns_.clear();
  plan.shadowBatches.clear();
  plan.farShadowBatches.clear();
  plan.shadow = {};
  // A frame without meshes (a menu over a camera that only clears) has nothing to cast a shadow
  // or to take one: no map to size or draw.
  plan.shadows = env.sun.castShadows && !plan.cameraOrder.empty() && !frame.items.empty();
  if (!shadowMapSized_ && (plan.shadows || framesDrawn_ > 0)) sizeShadowMap();
  // The mesh programs (twelve variants, tens of milliseconds on a software driver) build once
  // the first screen is shown, or before it when it draws a mesh: a menu's first frame draws
  // none, and every later frame, a level's or the robot shop's, finds them built.
  if (!meshProgramsBuilt_ && (framesDrawn_ > 0 || !frame.items.empty())) buildMeshPrograms();
  ++framesDrawn_;
  if (plan.shadows) {
    const Camera& main = frame.cameras[plan.cameraOrder.front()];
    plan.shadow = computeShadowView(main, env.sun, viewportAspect(main, target));
    // Casters outside the light's box are clipped from the map anyway; fog does not apply.
    // Each casts with the mesh the main view draws it with.
    CullVolume casters = cullVolume(plan.shadow.lightViewProj, main.worldPosition(), Fog{});
    setDetailScale(casters, main, viewportHeight(main, target));
    collectBatches(frame, opaque, main.layerMask, true, casters, plan.shadowBatches);
    if (plan.shadow.farTexels.x > 0) {
      CullVolume farCasters = cullVolume(plan.shadow.farViewProj, main.worldPosition(), Fog{});
      setDetailScale(farCasters, main, viewportHeight(main, target));
      collectBatches(frame, opaque, main.layerMask, true, farCasters, plan.farShadowBatches);
    }
  }
  plan.opaqueBatches.resize(plan.cameraOrder.size());
  plan.transparentBatches.resize(plan.cameraOrder.size());
  for (std::size_t c = 0; c < plan.cameraOrder.size(); ++c) {
    const Camera& camera = frame.cameras[plan.cameraOrder[c]];
    plan.opaqueBatches[c].clear();
    plan.transparentBatches[c].clear();
    const glm::vec3 eye = camera.worldPosition();
    const glm::mat4 viewProj = camera.projectionMatrix(viewportAspect(camera, target)) * camera.view;
    CullVolume seen = cullVolume(viewProj, eye, fogSeenBy(camera, env));
    setDetailScale(seen, camera, viewportHeight(camera, target));
    collectBatches(frame, opaque, camera.layerMask, false, seen, plan.opaqueBatches[c]);
    std::vector<std::pair<float, std::size_t>> sorted;
    for (std::size_t index : scratchTransparent_) {
      const DrawItem& item = frame.items[index];
      if (!camera.seesLayer(item.layer)) continue;
      const glm::vec3 d = glm::vec3(item.model[3]) - eye;
      sorted.emplace_back(glm::dot(d, d), index);
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [distance, index] : sorted) {
      const DrawItem& item = frame.items[index];
      plan.transparentBatches[c].push_back({item.mesh.value, item.material.value, instances_.size(), 1,
                                            static_cast<std::uint64_t>(meshes_.at(item.mesh.value).indexCount / 3)});
      instances_.push_back({item.model, materials_.at(item.material.value).baseColor});
    }
  }
  uploadFrameBuffers();
}

void GlRenderer::drawShadowPass(const FramePlan& plan) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  // Only the corner of the map the cascades need is cleared and drawn, and a texel more round
  // each: the filtered lookups at their edges read cleared depth (lit), never an older frame's.
  const ShadowView& shadow = plan.shadow;
  glScissor(0, 0, shadow.cleared.x, shadow.cleared.y);
  glEnable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  // The models are closed solids: the faces turned away from the sun lie behind those
  // turned to it, so they would only be rasterised to fail the depth test.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(shadowProgram_.id());
  const GLint lightViewProj = shadowProgram_.uniform("uLightViewProj");
  glViewport(0, 0, shadow.texels.x, shadow.texels.y);
  glUniformMatrix4fv(lightViewProj, 1, GL_FALSE, glm::value_ptr(shadow.lightViewProj));
  countingPass_ = 0;
  drawBatches(plan.shadowBatches, nullptr);
  if (shadow.farTexels.x > 0) {
    glViewport(shadow.farOrigin.x, shadow.farOrigin.y, shadow.farTexels.x, shadow.farTexels.y);
    glUniformMatrix4fv(lightViewProj, 1, GL_FALSE, glm::value_ptr(shadow.farViewProj));
    countingPass_ = 1;
    drawBatches(plan.farShadowBatches, nullptr);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderer::drawCameraPass(const Frame& frame, glm::ivec2 target, const FramePlan& plan, std::size_t c) {
  const Environment& env = frame.environment;
  const Camera& camera = frame.cameras[plan.cameraOrder[c]];
  const ViewportRect& vp = camera.viewport;
  const int x = static_cast<int>(std::lround(vp.x * static_cast<float>(target.x)));
  const int y = static_cast<int>(std::lround(vp.y * static_cast<float>(target.y)));
  const int w = std::max(1, static_cast<int>(std::lround(vp.width * static_cast<float>(target.x))));
  const int h = std::max(1, static_cast<int>(std::lround(vp.height * static_cast<float>(target.y))));
  glViewport(x, y, w, h);
  glScissor(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  const float aspect = viewportAspect(camera, target);
  glDepthMask(GL_TRUE);
  if (camera.clear == ClearMode::Color) {
    glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, camera.clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }

  const glm::mat4 viewProj = camera.projectionMatrix(aspect) * camera.view;
  const ShadowView& shadow = plan.shadow;
  const glm::vec3 toLight =
      -(glm::length(env.sun.direction) > 1e-6f ? glm::normalize(env.sun.direction) : glm::vec3(0, -1, 0));
  // The sun's map covers the main view; a map seen from above (the mini-map) is drawn
  // without shadows, as it is without fog.
  const bool shadowed = plan.shadows && camera.projection == Projection::Perspective;
  const glm::vec3 eye = camera.worldPosition();
  const Fog fog = fogSeenBy(camera, env);
  const int fogMode = static_cast<int>(fog.mode);
  const PassPrograms programs{&meshPrograms_[meshVariantIndex({shadowed, fogMode, false})],
                              &meshPrograms_[meshVariantIndex({shadowed, fogMode, true})]};
  // Before the mesh programs are built the frame has no mesh to draw with them.
  for (const MeshProgram* mesh : {programs.untextured, programs.textured}) {
    if (!meshProgramsBuilt_) break;
    const MeshUniforms& u = mesh->uniforms;
    glUseProgram(mesh->program.id());
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, glm::value_ptr(shadow.lightViewProj));
    glUniform2fv(u.shadowScale, 1, glm::value_ptr(shadow.used));
    // The near box's last texel is read only by the far cascade: the filter there would blend
    // in the cleared margin.
    glUniform2fv(u.nearMargin, 1, glm::value_ptr(1.0f / glm::vec2(shadow.texels)));
    glUniform4fv(u.farFromNear, 1, glm::value_ptr(shadow.farFromNear));
    glUniform4fv(u.farRect, 1, glm::value_ptr(shadow.farRect));
    glUniform3fv(u.toLight, 1, glm::value_ptr(toLight));
    glUniform3fv(u.lightColor, 1, glm::value_ptr(env.sun.color));
    glUniform3fv(u.ambient, 1, glm::value_ptr(env.ambient));
    glUniform1f(u.shadowBias, env.sun.shadowBias);
    glUniform3fv(u.cameraPos, 1, glm::value_ptr(eye));
    glUniform3fv(u.fogColor, 1, glm::value_ptr(fog.color));
    glUniform3f(u.fogParams, fog.start, fog.end, fog.density);
    glUniform1i(u.texture, 0);
    glUniform1i(u.shadowMap, 1);
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  countingPass_ = 2 + static_cast<int>(c);
  if (counting() && counting_ == FragmentCounting::Covered) glDepthFunc(GL_ALWAYS);
  drawBatches(plan.opaqueBatches[c], &programs);
  glDepthFunc(GL_LEQUAL);
  if (camera.clear == ClearMode::Sky) {
    drawSky(camera, env.sky, aspect);
    glEnable(GL_CULL_FACE);
  }

  if (!plan.transparentBatches[c].empty()) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawBatches(plan.transparentBatches[c], &programs);
    glDepthMask(GL_TRUE);
  }
  drawSpritesAndParticles(frame, camera, viewProj);
}

void GlRenderer::drawSpritesAndParticles(const Frame& frame, const Camera& camera, const glm::mat4& viewProj) {
  const glm::mat4 cameraToWorld = glm::inverse(camera.view);
  const glm::vec3 camRight = glm::normalize(glm::vec3(cameraToWorld[0]));
  const glm::vec3 camUp = glm::normalize(glm::vec3(cameraToWorld[1]));
  const glm::vec3 eye = glm::vec3(cameraToWorld[3]);

  std::vector<std::pair<float, std::size_t>> sprites;
  for (std::size_t i = 0; i < frame.sprites.size(); ++i) {
    if (!camera.seesLayer(frame.sprites[i].layer)) continue;
    const glm::vec3 d = frame.sprites[i].position - eye;
    sprites.emplace_back(glm::dot(d, d), i);
  }
  bool anyParticles = false;
  for (const ParticleBatch& batch : frame.particles)
    anyParticles |= camera.seesLayer(batch.layer) && !batch.particles.empty();
  if (sprites.empty() && !anyParticles) return;

  glUseProgram(quadProgram_.id());
  glUniformMatrix4fv(quadProgram_.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform1i(quadProgram_.uniform("uTexture"), 0);
  glBindVertexArray(quadVao_);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  auto pushQuad = [this](const glm::vec3& centre, const glm::vec3& halfRight, const glm::vec3& halfUp,
                         const glm::vec4& uv, const glm::vec4& color) {
    quadVertices_.push_back({centre - halfRight + halfUp, {uv.x, uv.y}, color});
    quadVertices_.push_back({centre + halfRight + halfUp, {uv.z, uv.y}, color});
    quadVertices_.push_back({centre + halfRight - halfUp, {uv.z, uv.w}, color});
    quadVertices_.push_back({centre - halfRight - halfUp, {uv.x, uv.w}, color});
  };

  std::stable_sort(sprites.begin(), sprites.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  GLuint currentTexture = 0;
  for (const auto& [distance, index] : sprites) {
    const Sprite& sprite = frame.sprites[index];
    const GLuint texture = textureOrWhite(sprite.texture);
    if (texture != currentTexture && !quadVertices_.empty()) flushQuads(currentTexture);
    currentTexture = texture;
    const glm::vec3 right = sprite.faceCamera ? camRight : sprite.orientation * glm::vec3(1, 0, 0);
    const glm::vec3 up = sprite.faceCamera ? camUp : sprite.orientation * glm::vec3(0, 1, 0);
    pushQuad(sprite.position, right * (sprite.size.x * 0.5f), up * (sprite.size.y * 0.5f), sprite.uvRect, sprite.color);
  }
  if (!quadVertices_.empty()) flushQuads(currentTexture);

  // Particle systems of one texture and blending draw together: one call per kind of effect,
  // however many of it are alive.
  std::vector<std::size_t>& order = scratchParticleOrder_;
  order.clear();
  for (std::size_t i = 0; i < frame.particles.size(); ++i)
    if (camera.seesLayer(frame.particles[i].layer) && !frame.particles[i].particles.empty()) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const ParticleBatch& x = frame.particles[a];
    const ParticleBatch& y = frame.particles[b];
    // Blended smoke first, the additive glow (fire, sparks) over it.
    if (x.blend != y.blend) return x.blend == ParticleBlend::Alpha;
    return x.texture.value < y.texture.value;
  });
  for (std::size_t k = 0; k < order.size(); ++k) {
    const ParticleBatch& batch = frame.particles[order[k]];
    for (const Particle& p : batch.particles) {
      const float c = std::cos(p.rotation);
      const float s = std::sin(p.rotation);
      const glm::vec3 right = (camRight * c + camUp * s) * (p.size * 0.5f);
      const glm::vec3 up = (camUp * c - camRight * s) * (p.size * 0.5f);
      pushQuad(p.position, right, up, {0, 0, 1, 1}, p.color);
    }
    if (k + 1 < order.size()) {
      const ParticleBatch& next = frame.particles[order[k + 1]];
      if (next.blend == batch.blend && next.texture == batch.texture) continue;
    }
    if (batch.blend == ParticleBlend::Additive)
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const auto found = textures_.find(batch.texture.value);
    flushQuads(found == textures_.end() ? dotTexture_ : found->second.id);
  }
  glDepthMask(GL_TRUE);
}

void GlRenderer::ensureQuadIndexCapacity(std::size_t quads) {
  if (quads * 6 <= quadIndexCapacity_) return;
  const std::size_t capacity = std::max<std::size_t>(quads * 6 * 2, 6 * 256);
  std::vector<std::uint32_t> indices(capacity);
  for (std::size_t q = 0; q < capacity / 6; ++q) {
    const auto v = static_cast<std::uint32_t>(q * 4);
    const std::uint32_t pattern[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
    std::copy(pattern, pattern + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
  }
  // The quad and overlay VAOs both reference this one buffer; refilling it serves both.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  quadIndexCapacity_ = capacity;
}

void GlRenderer::flushQuads(GLuint texture) {
  if (quadVertices_.empty()) return;
  const std::size_t quads = quadVertices_.size() / 4;
  ensureQuadIndexCapacity(quads);
  glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadVertices_.size() * sizeof(QuadVertex)),
               quadVertices_.data(), GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
  countDraw(quads * 2);
  quadVertices_.clear();
}

const GlRenderer::CachedText& GlRenderer::textTexture(const OverlayText& text, int pixelSize) {
  std::string key = text.text;
  key += '\x1f';
  key += text.style == FontStyle::Bold ? 'b' : 'r';
  key += std::to_string(pixelSize);
  key += ':';
  key += std::to_string(packColor(text.color));
  auto found = textCache_.find(key);
  if (found == textCache_.end()) {
    const ImageRgba image = fonts_.renderLine(text.text, text.style, pixelSize, text.color);
    CachedText entry;
    entry.size = {image.width, image.height};
    if (image.width > 0)
      entry.texture = makeTexture(image.width, image.height, image.pixels.data(), false, GL_CLAMP_TO_EDGE);
    found = textCache_.emplace(std::move(key), entry).first;
  }
  found->second.lastUsedFrame = frameNumber_;
  return found->second;
}

void GlRenderer::evictUnusedText() {
  const auto keep = static_cast<std::uint64_t>(std::max(1, settings_.textCacheFrames));
  for (auto it = textCache_.begin(); it != textCache_.end();) {
    if (frameNumber_ - it->second.lastUsedFrame > keep) {
      glDeleteTextures(1, &it->second.texture);
      it = textCache_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlRenderer::drawOverlay(const Frame& frame, glm::ivec2 target, float scale) {
  if (frame.overlay.empty()) return;
  glViewport(0, 0, target.x, target.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (const GlProgram* program : {&overlayFillProgram_, &overlayProgram_}) {
    glUseProgram(program->id());
    glUniform2f(program->uniform("uScreenSize"), static_cast<float>(target.x), static_cast<float>(target.y));
    glUniform1i(program->uniform("uTexture"), 0);
  }
  overlayBatchFill_ = false;
  glBindVertexArray(overlayVao_);
  auto scaled = [scale](const PixelRect& r) {
    return PixelRect{r.x * scale, r.y * scale, r.width * scale, r.height * scale};
  };
  overlayBatchTexture_ = 0;
  for (const OverlayCommand& command : frame.overlay) {
    if (const auto* quad = std::get_if<OverlayQuad>(&command)) {
      std::optional<PixelRect> clip;
      if (quad->clip) clip = scaled(*quad->clip);
      appendOverlayQuad(scaled(quad->rect), quad->uvRect, quad->color, quad->fillMode, quad->fill, clip,
                        textureOrWhite(quad->texture));
    } else if (const auto* text = std::get_if<OverlayText>(&command)) {
      if (text->text.empty()) continue;
      const int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(text->pixelSize) * scale)));
      const CachedText& cached = textTexture(*text, pixelSize);
      if (cached.texture == 0) continue;
      const auto w = static_cast<float>(cached.size.x);
      float x = text->position.x * scale;
      if (text->align == TextAlign::Center)
        x -= std::round(w * 0.5f);
      else if (text->align == TextAlign::Right)
        x -= w;
      std::optional<PixelRect> clip;
      if (text->clip) clip = scaled(*text->clip);
      appendOverlayQuad({std::round(x), std::round(text->position.y * scale), w, static_cast<float>(cached.size.y)},
                        {0, 0, 1, 1}, glm::vec4(1.0f), FillMode::None, 1.0f, clip, cached.texture);
    }
  }
  flushOverlay();
}

void GlRenderer::appendOverlayQuad(const PixelRect& rect, const glm::vec4& uvRect, const glm::vec4& color,
                                   FillMode mode, float fill, const std::optional<PixelRect>& clip, GLuint texture) {
  if (rect.width <= 0.0f || rect.height <= 0.0f) return;
  float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
  if (clip) {
    x0 = std::max(x0, clip->x);
    y0 = std::max(y0, clip->y);
    x1 = std::min(x1, clip->x + clip->width);
    y1 = std::min(y1, clip->y + clip->height);
    if (x1 <= x0 || y1 <= y0) return;
  }
  const bool filled = mode != FillMode::None;
  if (texture != overlayBatchTexture_ || filled != overlayBatchFill_) {
    flushOverlay();
    overlayBatchTexture_ = texture;
    if (filled != overlayBatchFill_) glUseProgram(filled ? overlayFillProgram_.id() : overlayProgram_.id());
    overlayBatchFill_ = filled;
  }
  const glm::vec2 fillData(static_cast<float>(mode), std::clamp(fill, 0.0f, 1.0f));
  auto corner = [&](float px, float py) {
    const glm::vec2 local((px - rect.x) / rect.width, (py - rect.y) / rect.height);
    const glm::vec2 uv(uvRect.x + (uvRect.z - uvRect.x) * local.x, uvRect.y + (uvRect.w - uvRect.y) * local.y);
    overlayVertices_.push_back({{px, py}, uv, color, local, fillData});
  };
  corner(x0, y0);
  corner(x1, y0);
  corner(x1, y1);
  corner(x0, y1);
}

void GlRenderer::flushOverlay() {
  if (overlayVertices_.empty()) return;
  const std::size_t quads = overlayVertices_.size() / 4;
  ensureQuadIndexCapacity(quads);
  glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlayVertices_.size() * sizeof(OverlayVertex)),
               overlayVertices_.data(), GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, overlayBatchTexture_);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
  countDraw(quads * 2);
  overlayVertices_.clear();
}

}  // namespace ss::render
