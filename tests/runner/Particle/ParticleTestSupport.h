#pragma once
// Fresh particle tables, a fixed random seed and captured consoles and errors for every particle
// test; a first-generation game unless a test switches it.
#include <gtest/gtest.h>

#include <vector>

#include "runner/Base/Random.h"
#include "runner/Code/ErrorState.h"
#include "runner/Particle/Particle.h"
#include "runner/Particle/ParticleRecords.h"
#include "runner/Room/CRoom.h"
#include "runner/Support/GameFile.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"

class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSecondGeneration_ = g_GameFile.secondGeneration;
    g_GameFile.secondGeneration = false;
    g_ErrorState.headless = true;
    Particle_InitModule();
    Random_SetSeed(1234);
  }
  void TearDown() override {
    Particle_InitModule();
    g_GameFile.secondGeneration = savedSecondGeneration_;
  }

  static ParticleSystem* Sys(int32_t index) { return ParticleSystem_Get(index); }
  static Particle* P(int32_t system, int32_t k) { return ParticleSystem_Get(system)->particles[k]; }
  // A type that lives `life` steps and otherwise keeps its defaults.
  static int32_t TypeWithLife(int32_t life) {
    const int32_t t = ParticleType_Create();
    ParticleType_SetLife(t, life, life);
    return t;
  }

  ErrorCapture errors_;
  ConsoleCapture consoles_;

 private:
  bool savedSecondGeneration_ = false;
};
