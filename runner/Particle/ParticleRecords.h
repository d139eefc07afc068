#pragma once
// The records of particle types, particle systems, particles and emitters. Scripts address types
// and systems by slot index; the records stay with their owning tables.
#include <cstdint>

constexpr int32_t kParticleShapeCount = 14;

struct ParticleType {
  int32_t sprite;
  uint8_t animate;
  uint8_t stretch;
  uint8_t randomFrame;
  int32_t shape;
  float sizeMin, sizeMax, sizeIncrease, sizeWiggle;
  float xscale, yscale;
  int32_t lifeMin, lifeMax;
  int32_t deathType, deathNumber;
  int32_t stepType, stepNumber;
  float speedMin, speedMax, speedIncrease, speedWiggle;
  float directionMin, directionMax, directionIncrease, directionWiggle;
  float gravityAmount, gravityDirection;
  float orientationMin, orientationMax, orientationIncrease, orientationWiggle;
  uint8_t orientationRelative;
  // 0 one colour, 1 two over the life, 2 three over the life, 3 random RGB, 4 random HSV, 5 random mix.
  int32_t colourMode;
  int32_t colour[6];
  float alphaStart, alphaMiddle, alphaEnd;
  uint8_t additive;
  // Distinct for every type made: a destroyed type's slot may take a new one.
  uint64_t serial;
};

struct Particle {
  uint8_t alive;
  int32_t type;
  uint64_t typeSerial;  // the serial of the type it was made with
  int32_t age;
  int32_t life;
  float x, y;
  float xprevious, yprevious;
  float speed;
  float direction;
  float orientation;
  int32_t colour;
  float alpha;
  float size;
  int32_t frameOffset;
  int32_t wiggleSeed;  // 0..99999
};

struct ParticleEmitter {
  uint8_t inUse;
  int32_t number;  // per step; below 0: one particle with a chance of 1 in -number
  float xmin, xmax, ymin, ymax;
  int32_t distribution;  // 0 linear, 1 gaussian, 2 inverse gaussian
  int32_t shape;         // 0 rectangle, 1 ellipse, 2 diamond, 3 line
  int32_t type;
};

struct ParticleSystem {
  // Slots 0..particleCount-1 hold the living particles, oldest first; the slots after them may
  // keep records of earlier particles, reused by the next creations.
  int32_t particleCapacity;
  Particle** particles;
  int32_t particleCount;
  int32_t emitterCapacity;
  ParticleEmitter** emitters;
  int32_t emitterCount;  // equals the capacity: slots in use or free
  uint8_t oldToNew;
  float depth;
  float x, y;
  uint8_t automaticUpdate;
  uint8_t automaticDraw;
  int32_t layerElement;  // -1 none
  uint8_t destroyAtRoomEnd;
  uint8_t fullReported;  // a creation was cut at the particle limit and none has fitted since
};
