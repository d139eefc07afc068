#pragma once
// The NeuQuant colour quantiser (a self-organising map, floating-point form) that reduces one
// frame to 256 colours: entries 0 and 1 stay black and white, entry 2 takes the first pixel sampled.
#include <cstdint>
#include <vector>

class NeuQuant {
 public:
  static constexpr int kNetSize = 256;
  static constexpr int kReserved = 3;
  static constexpr int kMinimumPixels = 503;

  // Sampling factor 1 (every pixel) to 30.
  explicit NeuQuant(int samplingFactor);
  // Pixels as 32-bit words: red in bits 0-7, green 8-15, blue 16-23. False below 503 pixels (the
  // pixels are still kept and can be quantised).
  bool SetPixels(const uint32_t* pixels, int width, int height);
  // Trains the network, then sorts the colour map by green and builds the green index.
  void Run();
  // The position in the sorted colour map nearest to the colour.
  int Lookup(int blue, int green, int red) const;
  // Sorted colour map entry i: blue, green, red, and the entry's position before sorting.
  const int* Colour(int i) const { return m_ColourMap[i]; }

 private:
  void SetUpNetwork();
  void Learn();
  int Contest(double blue, double green, double red);
  void AlterSingle(double alpha, int i, double blue, double green, double red);
  void AlterNeighbours(double alpha, int radius, int winner, double blue, double green, double red);
  void Unbias();
  void BuildIndex();

  double m_Network[kNetSize][3] = {};  // blue, green, red
  double m_Bias[kNetSize] = {};
  double m_Frequency[kNetSize] = {};
  int m_ColourMap[kNetSize][4] = {};
  int m_GreenIndex[kNetSize] = {};
  std::vector<uint32_t> m_Pixels;
  int m_SamplingFactor;
};
