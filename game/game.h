// SPDX-License-Identifier: GPL-3.0-or-later
// The game: flow, scoring, HUD, high scores, world construction and every
// entity behaviour, as operations of one class over module-level state.
#pragma once

#include "app/application.h"
#include "math/colour.h"
#include "math/transform.h"
#include "sound/soundmanager.h"

class C3DOBJECT;

// Starts reading the terrain's mesh, the longest read of Init, so that it
// goes on while the window opens.
void PrereadTerrain();

class CGAME : public CAPPLICATION {
public:
    CGAME();
    ~CGAME() override;

    // The world, then every texture and sound play may ask for.
    void Init() override;
    // The program shows the first screen between the two.
    void InitFirstScreen();
    void PreloadPlayAssets();
    void Shutdown() override;
    // A screen over the game keeps play paused, whatever the focus does.
    void SetPaused(bool paused) override;
    void PausedStep(float frameSeconds) override;
    bool EscapeEndsProgram() const override;
    bool ScreenTakesKeys() const override;
    bool CanCollide(CGAMEOBJECT* a, CGAMEOBJECT* b) override;
    void OnContact(CGAMEOBJECT* a, CGAMEOBJECT* b, VECTOR position, VECTOR normal, float depth) override;
    void OnCollide(CGAMEOBJECT* a, CGAMEOBJECT* b) override;
    void OnSeparate(CGAMEOBJECT* a, CGAMEOBJECT* b) override;
    void Update(float dt) override;

    // Scrolls the help text up 10 pixels a second and draws the table only while the text is still
    // below the band. On a 600-pixel screen the band ends at 540, so a scroll reset to 720 shows
    // the table for 18 seconds.
    virtual void ShowTitleScreen(float dt);
    virtual void UpdateCamera(float dt, float rate);
    virtual void AwardShip();
    virtual void PlayAwardSound();
    virtual void PlayLevelCompleteSound();
    virtual SOUNDHANDLE PlayImpactSound(C3DOBJECT* object);
    virtual VECTOR FindFreeSpot(C3DOBJECT* object);
    virtual void SetupStations();
    // Recounts g_Pods, so the level bonus has to be read first: 6 pods left on level 3 earn 18000.
    virtual void SetupPods();
    virtual void StopBody(C3DOBJECT* object);
    // Spawns orange and white particles in pairs that share one velocity with no z part, so each
    // pair drifts together. A null object spawns nothing.
    virtual void SpawnDebris(C3DOBJECT* object);
    virtual void Blast(C3DOBJECT* source, float strength);
    virtual void AreaDamage(VECTOR point, float radius);
    virtual void PinToPlane(C3DOBJECT* object, float z);
    virtual void UpdateRadar(float dt);
    // Also drops the last typed character, so a key pressed during play does not become the first
    // letter.
    virtual void ClearNameEntry();
    // Called every step during name entry; returns null until the name is finished, and the caller
    // then files the score.
    virtual const char* EnterName();
    virtual void UpdatePlayer(float dt);
    virtual void SetThrust(float amount);
    virtual void PlaceThrusterFlame(const MATRIX& rotation);
    virtual void EmitWreckSmoke(float dt, bool fire, bool smoke);
    virtual void DestroyPlayer(CGAMEOBJECT* cause);
    virtual void PlayShipHitSound();
    virtual void ExplodeWreck();
    virtual void PlayWreckSound();
    virtual void RespawnPlayer();
    virtual void PlayRespawnSound();
    virtual void UpdateTractorBeam(float dt);
    virtual void StartTractorBeam();
    virtual void StopTractorBeam();
    virtual void PlaySiphonSound();
    virtual void StartStaticGunSound();
    virtual void StopStaticGunSound();
    virtual void UpdateStations(float dt);
    virtual void UpdateStationGun(C3DOBJECT* station, float dt);
    virtual void PlayStationFireSound(C3DOBJECT* station);
    virtual void StationDestroyed(C3DOBJECT* station, C3DOBJECT* cause);
    virtual void PlayStationExplosionSound(C3DOBJECT* station);
    virtual void UpdateWeapons(float dt);
    virtual void FireProjectile(C3DOBJECT* shooter, VECTOR direction, float speed);
    virtual void RemoveProjectile(C3DOBJECT* projectile);
    virtual void PlayProjectileGroundSound(C3DOBJECT* projectile);
    virtual void PlayProjectileHitSound(C3DOBJECT* projectile);
    virtual void LaunchBomb();
    virtual void PlayBombLaunchSound();
    virtual void DetonateBomb();
    virtual void PlayBombBlastSound();
    virtual void LaunchClusterBomb();
    virtual void PlayClusterLaunchSound();
    virtual void BurstClusterBomb();
    virtual void PlayClusterBurstSound();
    virtual void ReleaseBomblets();
    virtual void DetonateBomblet(C3DOBJECT* bomblet);
    virtual void PlayBombletSound(C3DOBJECT* bomblet);
    virtual void UpdatePods(float dt);
    virtual void PodDestroyed(C3DOBJECT* pod);
    virtual void PlayPodSound(C3DOBJECT* pod);
    // Reuses the oldest free record. Life is in seconds and also drives alpha, capped at 1, so a
    // particle with life 3 stays opaque for two seconds and fades over the last.
    virtual void SpawnParticle(VECTOR position, VECTOR velocity, VECTOR acceleration, VECTOR jerk, float life,
                               float size, float growth, COLOUR colour, const char* texture);
    // Checks for a free record before spawning, because after a dropped spawn the newest live
    // particle would be some other effect and would wrongly get the soft edge.
    virtual void SpawnFlash(VECTOR position, float life, float size, float growth, COLOUR colour,
                            const char* texture);
    virtual void SpawnStillFlash(VECTOR position, float life, float size, COLOUR colour, const char* texture);
    // Life is reduced first, so an expired particle is hidden and returned to the free list
    // without moving again.
    virtual void UpdateParticles(float dt);
};

// Ends a game: a level-complete sequence under way stops, the table is read
// again, name entry starts for a qualifying score above 0, and the attract
// screen returns.
void EnterGameOver();
