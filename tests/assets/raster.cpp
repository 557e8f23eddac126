// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/raster.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "assets/asset_support.h"

// Draws scenes into float colour and depth buffers and copies the result into SDL surfaces. Draw
// loads the material textures, culls, lights and projects each triangle, then Triangle fills its
// pixels through the depth test, and Blit converts the colours to bytes. Clear must run before the
// first Draw: the depth buffer starts at zero, which would reject every pixel. Several Draw calls
// may share one picture, since they test against the same depths.
Canvas::Canvas(int width, int height) : w(width), h(height), colour(width * height * 3), depth(width * height) {}

Canvas::~Canvas()
{
    // Each Draw call adds the textures it loaded, even ones loaded before, and they are released
    // only here.
    for (SDL_Surface* s : loaded) {
        SDL_FreeSurface(s);
    }
}

void Canvas::Clear(float r, float g, float b)
{
    for (int i = 0; i < w * h; ++i) {
        colour[i * 3] = r;
        colour[i * 3 + 1] = g;
        colour[i * 3 + 2] = b;
        // Farther than any real vertex, so the first triangle to cover a pixel passes the depth
        // test.
        depth[i] = 1e30f;
    }
}

namespace {

SDL_Surface* LoadRgba(const std::string& path)
{
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        return nullptr;
    }
    // Fixes the byte order to R, G, B, A whatever the file held, which Texel's four-byte step and
    // its callers' channel indices rely on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return rgba;
}

// Coordinates outside 0 to 1 repeat the texture. With a width of 256, u = 1.25 gives 320 and wraps
// to 64; u = -0.25 gives -64, which the remainder leaves negative, so adding the width makes it
// 192.
const Uint8* Texel(SDL_Surface* t, float u, float v)
{
    int x = static_cast<int>(std::floor(u * t->w)) % t->w;
    int y = static_cast<int>(std::floor(v * t->h)) % t->h;
    x += x < 0 ? t->w : 0;
    y += y < 0 ? t->h : 0;
    return static_cast<const Uint8*>(t->pixels) + y * t->pitch + x * 4;
}

} // namespace

void Canvas::Draw(const aiScene* scene, const std::string& folder, const View& view, aiVector3D offset)
{
    aiVector3D forward = (view.at - view.eye).Normalize();
    // The order of the cross products sets a left-handed view: looking along +z with +y up, right
    // is +x. Swapping them would mirror the picture.
    aiVector3D right = (view.up ^ forward).Normalize();
    aiVector3D up = forward ^ right;
    const float focal = 1.0f / std::tan(view.fovY / 2);
    const float aspect = float(w) / h;
    const float nearZ = 1.0f;
    // The game's lights shine along +z and straight down.
    const aiVector3D toLight[2] = {aiVector3D(0, 0, -1), aiVector3D(0, 1, 0)};

    std::vector<SDL_Surface*> textures;
    for (unsigned m = 0; m < scene->mNumMaterials; ++m) {
        std::string name = TextureName(scene->mMaterials[m]);
        SDL_Surface* t = name.empty() ? nullptr : LoadRgba(GamePath(folder + FileNamePart(name)));
        if (t) {
            loaded.push_back(t);
        }
        // Null entries are kept so that the list stays indexed by material number.
        textures.push_back(t);
    }
    for (unsigned mi = 0; mi < scene->mNumMeshes; ++mi) {
        const aiMesh* mesh = scene->mMeshes[mi];
        const aiMaterial* mat = scene->mMaterials[mesh->mMaterialIndex];
        // Assimp leaves these values alone when the material lacks the key, so they act as
        // defaults: white, with no glow.
        aiColor4D diffuse(1, 1, 1, 1);
        aiColor3D emissive(0, 0, 0);
        mat->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse);
        mat->Get(AI_MATKEY_COLOR_EMISSIVE, emissive);
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const unsigned* idx = mesh->mFaces[f].mIndices;
            aiVector3D pa = mesh->mVertices[idx[0]] + offset, pb = mesh->mVertices[idx[1]] + offset,
                       pc = mesh->mVertices[idx[2]] + offset;
            // Clockwise seen from the front: the cross product faces the eye.
            if (((pb - pa) ^ (pc - pa)) * (view.eye - pa) <= 0) {
                // Edge-on and zero-area triangles give a product of zero and are counted here too.
                ++culled;
                continue;
            }
            Point q[3];
            bool behind = false;
            for (int k = 0; k < 3; ++k) {
                aiVector3D p = mesh->mVertices[idx[k]] + offset;
                const aiVector3D& n = mesh->mNormals[idx[k]];
                aiVector3D d = p - view.eye;
                float zv = d * forward;
                // One corner nearer than nearZ drops the whole triangle, as there is no clipping.
                // Such triangles count as neither drawn nor culled.
                behind = behind || zv < nearZ;
                float lit[3] = {emissive.r, emissive.g, emissive.b};
                for (const aiVector3D& l : toLight) {
                    float k2 = std::max(0.0f, n * l);
                    lit[0] += diffuse.r * k2;
                    lit[1] += diffuse.g * k2;
                    lit[2] += diffuse.b * k2;
                }
                // With the default View both distances are 1e30, so the division gives minus
                // infinity and clamps to 0, meaning no fog.
                float fog = std::clamp((zv - view.fogStart) / (view.fogEnd - view.fogStart), 0.0f, 1.0f);
                // Screen y grows downwards, hence the minus. With a 60 degree view focal is about
                // 1.732, so a point 100 ahead and 57.7 up lands on the top edge, y = 0.
                q[k] = {w * 0.5f * (1 + (d * right) / zv * focal / aspect), h * 0.5f * (1 - (d * up) / zv * focal),
                        zv,
                        mesh->mTextureCoords[0] ? mesh->mTextureCoords[0][idx[k]].x : 0,
                        mesh->mTextureCoords[0] ? mesh->mTextureCoords[0][idx[k]].y : 0,
                        std::min(lit[0], 1.0f), std::min(lit[1], 1.0f), std::min(lit[2], 1.0f), fog};
            }
            if (behind) {
                continue; // the preview cameras keep everything that matters in front
            }
            ++drawn;
            Triangle(q[0], q[1], q[2], textures[mesh->mMaterialIndex]);
        }
    }
}

void Canvas::Triangle(const Point& a, const Point& b, const Point& c, SDL_Surface* texture)
{
    // Twice the signed area. Dividing the weights by it cancels the sign, so either winding fills
    // correctly.
    float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (area == 0) {
        return;
    }
    // The box is cut to the canvas, so a triangle wholly off screen leaves the loops empty.
    int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}))));
    int x1 = std::min(w - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
    int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y}))));
    int y1 = std::min(h - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float wa = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
            float wb = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
            float wc = 1 - wa - wb;
            if (wa < 0 || wb < 0 || wc < 0) {
                continue;
            }
            // Perspective-correct weights.
            float ia = wa / a.z, ib = wb / b.z, ic = wc / c.z, sum = ia + ib + ic;
            ia /= sum;
            ib /= sum;
            ic /= sum;
            float z = ia * a.z + ib * b.z + ic * c.z;
            int at = y * w + x;
            // At equal depth the pixel drawn first stays.
            if (z >= depth[at]) {
                continue;
            }
            float r = ia * a.r + ib * b.r + ic * c.r, g = ia * a.g + ib * b.g + ic * c.g;
            float bl = ia * a.b + ib * b.b + ic * c.b, fog = ia * a.fog + ib * b.fog + ic * c.fog;
            if (texture) {
                // Only the three colour bytes are used; texture alpha has no effect here.
                const Uint8* t = Texel(texture, ia * a.u + ib * b.u + ic * c.u, ia * a.v + ib * b.v + ic * c.v);
                r *= t[0] / 255.0f;
                g *= t[1] / 255.0f;
                bl *= t[2] / 255.0f;
            }
            depth[at] = z;
            // Fades towards the 0.25 grey that the previews clear to, so distant ground merges
            // with the background. At fog 0.5, a value of 0.75 becomes 0.5.
            colour[at * 3] = r + (0.25f - r) * fog;
            colour[at * 3 + 1] = g + (0.25f - g) * fog;
            colour[at * 3 + 2] = bl + (0.25f - bl) * fog;
        }
    }
}

void Canvas::Blit(SDL_Surface* target, int x, int y) const
{
    for (int j = 0; j < h; ++j) {
        // Rows are stepped by pitch, which may exceed the width in bytes. The target must have
        // four bytes per pixel and room for the whole canvas at (x, y).
        Uint8* row = static_cast<Uint8*>(target->pixels) + (y + j) * target->pitch + x * 4;
        for (int i = 0; i < w; ++i) {
            for (int k = 0; k < 3; ++k) {
                row[i * 4 + k] = Uint8(std::clamp(colour[(j * w + i) * 3 + k], 0.0f, 1.0f) * 255);
            }
            row[i * 4 + 3] = 255;
        }
    }
}

void BlitOverChecks(SDL_Surface* target, SDL_Surface* image, int x, int y, int cell)
{
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGBA32, 0);
    // A 512 by 256 image in a 256 cell becomes 128 high. An image taller than it is wide extends
    // below the cell, so the target needs room for it.
    const int high = cell * rgba->h / rgba->w;
    for (int j = 0; j < high; ++j) {
        Uint8* row = static_cast<Uint8*>(target->pixels) + (y + j) * target->pitch + x * 4;
        for (int i = 0; i < cell; ++i) {
            // Sampling at pixel centres keeps both coordinates strictly between 0 and 1, so
            // nothing wraps at the borders.
            const Uint8* p = Texel(rgba, (i + 0.5f) / cell, (j + 0.5f) / high);
            float check = ((i / 16 + j / 16) % 2) ? 0.75f : 0.45f;
            float a = p[3] / 255.0f;
            for (int k = 0; k < 3; ++k) {
                // Blends by the image's alpha over 16-pixel squares: where alpha is 0, a dark
                // square shows through as 0.45 * 255, stored as 114.
                row[i * 4 + k] = Uint8((p[k] / 255.0f * a + check * (1 - a)) * 255);
            }
            row[i * 4 + 3] = 255;
        }
    }
    SDL_FreeSurface(rgba);
}
