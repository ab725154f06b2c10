#include "loudness.h"

#include <limits>
#include <vector>

namespace soundgen {

namespace {

// One biquad of the K-weighting at 48 kHz, direct form I.
class Biquad {
 public:
  Biquad(double b0, double b1, double b2, double a1, double a2)
      : b0_(b0), b1_(b1), b2_(b2), a1_(a1), a2_(a2) {}
  double process(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double b0_, b1_, b2_, a1_, a2_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// The ear's head shelf (+4 dB above about 1.5 kHz), then its low cut (about 38 Hz).
struct KWeighting {
  Biquad shelf{1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241,
               0.73248077421585};
  Biquad lowCut{1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};
  double process(double x) { return lowCut.process(shelf.process(x)); }
};

constexpr double kLufsOffset = -0.691;

double lufs(double meanSquare) {
  return meanSquare > 0 ? kLufsOffset + 10 * std::log10(meanSquare)
                        : -std::numeric_limits<double>::infinity();
}

}  // namespace

double integratedLufs(const Stereo& s) {
  const int n = int(s.frames());
  if (n == 0) return -std::numeric_limits<double>::infinity();
  // The squared K-weighted signal, summed over both channels, after a first pass that warms
  // the filters with the end of the loop.
  std::vector<double> power(std::size_t(n), 0.0);
  for (const std::vector<float>* channel : {&s.l, &s.r}) {
    KWeighting k;
    for (int t = 0; t < n; ++t) k.process((*channel)[t]);
    for (int t = 0; t < n; ++t) {
      const double y = k.process((*channel)[t]);
      power[t] += y * y;
    }
  }
  // Running sums, so that a block wrapping across the seam costs two look-ups.
  std::vector<double> sum(std::size_t(n) + 1, 0.0);
  for (int t = 0; t < n; ++t) sum[t + 1] = sum[t] + power[t];
  auto blockSum = [&](int start, int length) {  // length <= n
    const int end = start + length;
    return end <= n ? sum[end] - sum[start] : sum[n] - sum[start] + sum[end - n];
  };
  const int length = std::min(n, frames(0.4));
  const int blocks = std::max(1, int(std::lround(double(n) / frames(0.1))));
  std::vector<double> meanSquares;
  for (int b = 0; b < blocks; ++b) {
    const int start = int(std::int64_t(b) * n / blocks);
    meanSquares.push_back(blockSum(start, length) / length);
  }
  // Absolute gate, then relative gate 10 LU under the mean of what passed it.
  auto gatedMean = [&](double floor) {
    double total = 0;
    int count = 0;
    for (double ms : meanSquares) {
      if (lufs(ms) > floor) {
        total += ms;
        ++count;
      }
    }
    return count ? total / count : 0.0;
  };
  const double ungated = gatedMean(-70);
  if (ungated == 0) return -std::numeric_limits<double>::infinity();
  return lufs(gatedMean(lufs(ungated) - 10));
}

double rmsDbfs(const Stereo& s) {
  double total = 0;
  for (std::size_t i = 0; i < s.frames(); ++i)
    total += double(s.l[i]) * s.l[i] + double(s.r[i]) * s.r[i];
  if (total == 0) return -std::numeric_limits<double>::infinity();
  return 10 * std::log10(total / (2.0 * double(s.frames())));
}

}  // namespace soundgen
