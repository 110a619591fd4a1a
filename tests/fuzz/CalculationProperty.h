// The property the calculation fuzzer checks: any calculation state, within the
// admitted inputs or far outside them (not a number, infinities, heights of a
// million km), either is refused by Calculate's checks or gives a report of 13
// to 17 lines, in bounded time. Shared by the fuzzer and the corpus test.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "numeric/Truncate.h"
#include "report/Calculate.h"
#include "report/Report.h"

namespace tarvek::fuzz {

class CSilentSink : public IMessageSink {
 public:
  void Show(int id, const std::string&) override { lastId = id; }
  int lastId = 0;
};

// Reads values from the fuzzer's bytes; past the end everything is 0.
class CByteReader {
 public:
  CByteReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  std::uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
  std::int32_t Int() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
    return static_cast<std::int32_t>(v);
  }
  // A value of [lower, upper] reached by the bytes.
  double Within(double lower, double upper) {
    const double t = (Int() & 0xFFFFFF) / double{0xFFFFFF};
    return lower + (upper - lower) * t;
  }
  // A double chosen among the values that break things and ordinary ones.
  double Wild(double lower, double upper) {
    switch (Byte() % 8) {
      case 0:
        return std::numeric_limits<double>::quiet_NaN();
      case 1:
        return std::numeric_limits<double>::infinity();
      case 2:
        return -std::numeric_limits<double>::infinity();
      case 3: {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = (bits << 8) | Byte();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;  // any double at all
      }
      default: {
        const double span = upper - lower;
        return Within(lower - span * 0.25, upper + span * 0.25);  // a quarter of the range beyond each end
      }
    }
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
};

// Builds a calculation state from the bytes and runs Calculate on it.
inline bool CalculationHolds(const std::uint8_t* data, std::size_t size) {
  CByteReader in(data, size);
  // Half the inputs stay within the admitted box, so the searches themselves
  // are explored; the other half go anywhere.
  const bool admitted = in.Byte() % 2 == 0;
  auto real = [&](double lower, double upper) { return admitted ? in.Within(lower, upper) : in.Wild(lower, upper); };
  CSunCalculation calc;
  // Wild dates stay within a million of the admitted ones: the day number is
  // an int, and the readers refuse every date outside 1900 to 2100 before it
  // is formed.
  const auto whole = [](std::int64_t base, double offset) {
    return static_cast<int>(std::clamp<std::int64_t>(base + Trunc(offset), -1000000, 1000000));
  };
  calc.ComputeDayNumber(whole(1900, real(0, 200.99)), whole(1, real(0, 11.99)), whole(1, real(0, 27.99)));
  calc.m_dDayFraction = real(0.0, 0.99998);
  calc.m_dLatitude = real(-1.5707963, 1.5707963);
  calc.m_dLongitude = real(-3.15, 3.15);
  // Mostly a zone that fits the longitude, so the time-zone check lets it pass.
  calc.m_nStdZoneCorrection =
      static_cast<std::int32_t>(std::int64_t{Trunc(calc.m_dLongitude * -3.8197186337067364)} + Trunc(real(-4.0, 4.0)));
  calc.m_nZoneCorrection = static_cast<std::int32_t>(std::int64_t{calc.m_nStdZoneCorrection} - Trunc(real(0.0, 1.99)));
  calc.m_dHorizonAngle = real(-1.06, 1.06);
  calc.m_dTwilightLimit = real(-0.314, 0.0);
  calc.m_refraction.SetReferenceHeight(real(0.0, 35.0));
  calc.m_refraction.SetObserverHeight(real(0.0, 35.0));
  calc.m_refraction.SetPressure(real(10.0, 110.0));
  calc.m_refraction.SetTemperature(real(213.0, 333.0));
  CStringResultList report;
  CSilentSink messages;
  const std::optional<CalculationResults> results = CheckAndShowResults(calc, report, messages);
  if (!results) {
    return messages.lastId != 0;  // a refusal always says why
  }
  const std::size_t lines = report.Lines().size();
  return lines >= 13 && lines <= 17;
}

}  // namespace tarvek::fuzz
