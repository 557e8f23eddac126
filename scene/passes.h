// SPDX-License-Identifier: GPL-3.0-or-later
// The passes the frame driver and the renderer run over the scene registries.
#pragma once

void TickPass(float stepSeconds);
void BeginTouchPass();
void EndTouchPass();
void DrawPass();
// Hands the visible lights to the device, before DrawPass.
void LightPass();
// Draws the shown 2D sprites, after DrawPass.
void SpritePass();
void DestroyPass();
// Application shutdown: deletes every scene object, front first.
void DeleteAllObjects();
