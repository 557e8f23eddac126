// SPDX-License-Identifier: GPL-3.0-or-later
// A small software renderer for looking at the assets without the game: a
// perspective camera, the game's two white lights, per-vertex lighting,
// nearest-texel texturing, back faces culled as the game does, linear fog.
#pragma once

#include <SDL.h>
#include <assimp/scene.h>

#include <string>
#include <vector>

struct View {
    aiVector3D eye, at, up{0, 1, 0};
    float fovY = 1.0472f;           // 60 degrees, as the game
    float fogStart = 1e30f, fogEnd = 1e30f;
};

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void Clear(float r, float g, float b);
    // Draws every mesh of the scene; textures are looked for in `folder`
    // by the file name each material gives.
    void Draw(const aiScene* scene, const std::string& folder, const View& view, aiVector3D offset = {});
    // Copies the picture into `target` at (x, y).
    void Blit(SDL_Surface* target, int x, int y) const;
    // Counts of triangles drawn and dropped as facing away.
    int drawn = 0, culled = 0;

private:
    struct Point {
        float x, y, z;      // screen position and view depth
        float u, v;
        float r, g, b, fog;
    };
    void Triangle(const Point& a, const Point& b, const Point& c, SDL_Surface* texture);
    int w, h;
    std::vector<float> colour, depth;
    std::vector<SDL_Surface*> loaded;
};

// Composites an image over a checkerboard into `target` at (x, y), scaled to
// `cell` pixels wide, keeping its aspect.
void BlitOverChecks(SDL_Surface* target, SDL_Surface* image, int x, int y, int cell);
