#!/usr/bin/python3
"""Writes the measured air's outside truth: five soundings as plain CSV
(fixtures/air-<name>.csv) and the refraction through each of them, found by
an independent integration of the ray (fixtures/air-refraction.tsv). The
fixtures are committed; the build never runs this.

    tests/truth/make-air-refraction.py

Needs Debian's python3-scipy. The air between the levels is the one
atmosphere/MeasuredAir.h states, built here again from its statement:
temperature and the vapour's share of the pressure linear in height, the
pressure from the hydrostatic equation with the virtual temperature (linear
in height as well) and g M / R = 34.16 K per km from the lowest level's
pressure, the model's layers carried on above the highest level (6.5 K per km
cooler up to 11 km, isothermal above, dry), the index exactly 1 from 40 km
up, N = (K P - 112.684 e) / T with K = 776.2 + 4.36e-8 14000^2 K per kPa.

The ray is not stepped: in a spherically layered air n r sin(z) = k is
constant along it, and the central angle it spans is the integral

    phi = integral of k / (r sqrt(n^2 r^2 - k^2)) dr

from the observer (or, for a ray sent below the horizontal, twice from its
turning point, where n r = k, up to the observer, and on from there) to the
top of the air, then on a straight line to the sun's sphere. It is taken
with SciPy's adaptive quadrature (QUADPACK) layer by layer, each level a
break point, the end where the integrand is singular (the turning point, or
a ray sent horizontally) under r = r0 + u^2. The refraction is then
the program's own definition of it from the central angle (CRefraction):
rho = (phi - psi) + (sin phi - sin psi) (R + h) / (R + D), psi the straight
line's central angle. A ray is trapped where n r falls to k anywhere above
its lowest point, and meets the ground where it turns nowhere above the
lowest level.
"""

import math
import os
import warnings

from scipy import integrate, optimize

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures")

R = 6378.4  # km, the planet's radius
D = 149598500.0  # km, the sun's sphere above it
C = 34.16  # g M / R, K per km
K = 776.2 + 4.36e-8 * 14000.0**2  # K per kPa
KW = 112.684  # K per kPa
TOP = 40.0
RIGHT = 1.570796327
ARCSEC = math.pi / 180.0 / 3600.0
LEAST = 1.7453292522222223e-07  # 1e-5 degree: a smaller elevation is traced there

# Soundings: (name, what it is, levels of height m, temperature C, dew point C
# or None). Their pressures are written from the lowest one.
SOUNDINGS = [
    ("ordinary", "mid-latitude summer morning, humid at the ground", 1013.2, [
        (0, 15.0, 10.0), (500, 12.0, 7.0), (1000, 9.5, 4.0), (1500, 6.0, 0.0), (2000, 3.0, -5.0),
        (3000, -3.5, -12.0), (5000, -17.0, -28.0), (8000, -37.0, -50.0), (11000, -56.5, -70.0),
        (15000, -56.5, None), (20000, -56.5, None), (25000, -51.5, None), (30000, -46.5, None)]),
    ("inversion", "a surface inversion of 10 K over 200 m on a winter night", 1020.0, [
        (0, -10.0, -12.0), (50, -6.0, -9.0), (100, -3.0, -7.0), (150, -1.0, -6.0), (200, 0.0, -6.0),
        (500, -2.0, -8.0), (1000, -5.0, -11.0), (2000, -11.5, -20.0), (5000, -31.0, -40.0),
        (9000, -57.0, None), (12000, -57.0, None), (30000, -45.0, None)]),
    ("cold-sea", "warm air over a cold sea: 10 K warmer than the water within 50 m", 1015.0, [
        (0, 2.0, 2.0), (0.5, 6.0, 2.5), (1, 7.5, 3.0), (2, 8.9, 3.5), (5, 10.2, 4.0), (10, 11.0, 4.5),
        (20, 11.6, 5.0), (50, 12.0, 5.0), (100, 11.8, 5.0), (300, 10.5, 4.0), (1000, 6.0, 0.0),
        (3000, -7.0, -15.0), (8000, -40.0, None), (11000, -58.0, None), (20000, -58.0, None)]),
    ("high-tropopause", "tropical: cooling up to 17 km", 1010.0, [
        (0, 28.0, 24.0), (1000, 21.0, 17.0), (2000, 15.0, 10.0), (5000, -3.0, -12.0), (10000, -38.0, None),
        (14000, -65.0, None), (17000, -80.0, None), (20000, -68.0, None), (25000, -55.0, None),
        (30000, -45.0, None)]),
    ("duct", "a thermocline from 60 m to 160 m, 13 K warmer at its top: rays there curve more than the "
     "planet", 1025.0, [
        (0, -25.0, -27.0), (30, -25.2, -27.0), (60, -25.4, -27.5), (85, -21.5, -30.0), (110, -17.5, -32.0),
        (135, -14.5, -34.0), (160, -12.4, -35.0), (300, -13.0, -35.0), (1000, -17.0, -36.0),
        (5000, -42.0, None), (9000, -62.0, None), (30000, -55.0, None)]),
]

# (sounding, observer height m, apparent elevations in degrees); "model" is
# the layered model itself.
CASES = [
    ("model", 0.0, [0.0, 0.1, 0.25, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 45.0, 80.0, 90.0]),
    ("model", 1000.0, [-0.9, -0.5, 0.0, 1.0, 5.0]),
    ("ordinary", 0.0, [0.0, 0.25, 0.5, 1.0, 2.0, 5.0, 10.0, 30.0, 60.0, 90.0]),
    ("ordinary", 800.0, [-0.8, -0.5, -0.2, 0.0, 0.5, 1.0, 3.0, 20.0]),
    ("inversion", 0.0, [0.0, 0.1, 0.25, 0.5, 1.0, 2.0, 5.0, 20.0, 90.0]),
    ("inversion", 100.0, [-0.3, -0.15, 0.0, 0.3, 1.0, 4.0]),
    ("cold-sea", 10.0, [-0.08, -0.05, 0.0, 0.05, 0.2, 0.5, 1.0, 3.0, 30.0]),
    ("high-tropopause", 0.0, [0.0, 0.3, 1.0, 2.0, 5.0, 15.0, 45.0]),
    ("duct", 20.0, [-0.1, 0.0, 0.3, 0.45, 0.6, 1.0, 2.0, 10.0]),
]


def vapour_from_dew_point(td, p_hpa):
    """refco's saturation pressure over water at td (C) and p (hPa)."""
    return 10.0 ** ((0.7859 + 0.03477 * td) / (1.0 + 0.00412 * td)) * (1.0 + p_hpa * (4.5e-6 + 6e-10 * td * td))


def hydrostatic(p0, tv0, gradient, dh):
    if gradient == 0.0:
        return p0 * math.exp(-C * dh / tv0)
    return p0 * math.exp(-C / gradient * math.log1p(gradient * dh / tv0))


class Air:
    """The measured air of levels (height km, temperature K, pressure kPa at
    the lowest, dew point C or None)."""

    def __init__(self, rows):
        self.layers = []
        placed = []  # height, temperature, hydrostatic pressure, vapour share, virtual temperature
        for i, (h, t, p_given, td) in enumerate(rows):
            def share(p):
                return 0.0 if td is None else vapour_from_dew_point(td, p * 10.0) / 10.0 / p
            if i == 0:
                f = share(p_given)
                placed.append((h, t, p_given, f, t / (1.0 - 0.378 * f)))
                continue
            hb, _, pb, _, tvb = placed[-1]
            dh = h - hb
            if p_given is not None:
                f = share(p_given)
            else:
                f = share(hydrostatic(pb, tvb, (t - tvb) / dh, dh))
            tv = t / (1.0 - 0.378 * f)
            p = hydrostatic(pb, tvb, (tv - tvb) / dh, dh)
            if p_given is None:
                f = share(p)
                tv = t / (1.0 - 0.378 * f)
                p = hydrostatic(pb, tvb, (tv - tvb) / dh, dh)
            placed.append((h, t, p, f, tv))
        for a, b in zip(placed[:-1], placed[1:]):
            dh = b[0] - a[0]
            self.layers.append((a[0], b[0], a[1], (b[1] - a[1]) / dh, a[4], (b[4] - a[4]) / dh, a[2], a[3],
                                (b[3] - a[3]) / dh))
        h, t, p = placed[-1][0], placed[-1][1], placed[-1][2]
        self.top = max(TOP, h)
        # The model's layers carried on, dry.
        while h < self.top:
            tropo = h < 11.0
            end = 11.0 if tropo else self.top
            g = -6.5 if tropo else 0.0
            self.layers.append((h, end, t, g, t, g, p, 0.0, 0.0))
            p = hydrostatic(p, t, g, end - h)
            t = t + g * (end - h)
            h = end
        self.ground = placed[0][0]
        self.levels = [l[0] for l in self.layers] + [self.top]

    def n(self, h):
        return 1.0 + self.refractivity(h) * 1e-6

    def refractivity(self, h):
        if h >= self.top:
            return 0.0
        layer = self.layers[0]
        for candidate in self.layers:
            if h >= candidate[0]:
                layer = candidate
        h0, _, t0, gt, tv0, gtv, p0, f0, gf = layer
        dh = h - h0
        t = t0 + gt * dh
        p = hydrostatic(p0, tv0, gtv, dh)
        f = f0 + gf * dh
        return p * (K - KW * f) / t


class ModelAir:
    """The layered model itself (atmosphere/Atmosphere.h) at 273 K and
    101.2928 kPa at sea level: its power law below 11 km, its exponential
    above, 1 from 40 km: the air a sounding of the model's own levels is."""

    def __init__(self):
        self.n0 = K * 101.2928 / 273.0
        self.exponent = -C / -6.5 - 1.0
        self.ntrop = self.n0 * (201.5 / 273.0) ** self.exponent
        self.top = TOP
        self.ground = 0.0
        self.levels = [0.0, 11.0, TOP]

    def refractivity(self, h):
        if h < 11.0:
            return self.n0 * math.exp(self.exponent * math.log1p(-6.5 / 273.0 * h))
        if h < TOP:
            return self.ntrop * math.exp(-C / 201.5 * (h - 11.0))
        return 0.0

    def n(self, h):
        return 1.0 + self.refractivity(h) * 1e-6


class Ray:
    """A ray seen at apparent elevation x by an observer at radius r0. Its
    n r - k is computed as (N - N0) 1e-6 r + n0 (r - r0) + 2 n0 r0 sin^2(x / 2)
    from the offset t = r - r0, so that it keeps its digits where it nearly
    vanishes (near the horizontal and the turning point)."""

    def __init__(self, air, r0, x):
        self.air = air
        self.r0 = r0
        self.n0 = air.n(r0 - R)
        self.big_n0 = air.refractivity(r0 - R)
        self.k = self.n0 * r0 * math.cos(x)
        self.lift = 2.0 * self.n0 * r0 * math.sin(0.5 * x) ** 2
        self.error = 0.0  # the quadrature's estimate of its error, rad

    def gap(self, t):
        """n r - k at r = r0 + t."""
        r = self.r0 + t
        return (self.air.refractivity(r - R) - self.big_n0) * 1e-6 * r + self.n0 * t + self.lift

    def integrand(self, t):
        r = self.r0 + t
        gap = self.gap(t)
        return self.k / (r * math.sqrt(gap * (gap + 2.0 * self.k)))

    def central_angle(self, lower, upper, singular):
        """The integral of k / (r sqrt(n^2 r^2 - k^2)) from r0 + lower to
        r0 + upper. singular: n r - k vanishes at the lower end, or nearly
        (a ray sent horizontally): the first piece is taken under
        t = lower + u^2, split at u = 1e-7, 1e-6, ... where the integrand turns."""
        levels = [R + h - self.r0 for h in self.air.levels]
        breaks = sorted({lower, upper} | {t for t in levels if lower < t < upper})
        total = 0.0
        for i, (a, b) in enumerate(zip(breaks[:-1], breaks[1:])):
            if i == 0 and singular:
                end = math.sqrt(b - a)
                cuts = [0.0] + [u for u in (1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1) if u < end] + [end]
                # Where u^2 no longer changes a, the integrand's limit: 2 u
                # over the square root of a gap that grows as slope u^2.
                slope = self.gap(a + 1e-9) / 1e-9
                def substituted(u):
                    t = a + u * u
                    if t == a or self.gap(t) <= 0.0:
                        return 2.0 * self.k / ((self.r0 + a) * math.sqrt(slope * 2.0 * self.k))
                    return 2.0 * u * self.integrand(t)
                for u0, u1 in zip(cuts[:-1], cuts[1:]):
                    total += self.quad(substituted, u0, u1)
            else:
                total += self.quad(self.integrand, a, b)
        return total

    def quad(self, f, a, b):
        """QUADPACK's integral, its own error estimate added to the ray's.
        Where n r - k is some 1e-10 km, the rounding of N (its last bit, in
        some 300) makes the integrand rough in its sixth digit: QUADPACK then
        warns that it cannot reach the tolerance asked, and its estimate,
        which is kept, says how far it did get."""
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", integrate.IntegrationWarning)
            value, error = integrate.quad(f, a, b, epsabs=1e-14, epsrel=1e-11, limit=400)
        self.error += error
        return value

    def turning_point(self):
        """The highest offset below the observer where n r falls to k, nudged
        up to where n r - k is no longer negative, or None where the ray
        meets the ground first."""
        ground = R + self.air.ground - self.r0
        t = 0.0
        while t > ground:
            below = max(t - 0.0002, ground)
            if self.gap(below) <= 0.0:
                root = optimize.brentq(self.gap, below, t, xtol=1e-16, rtol=1e-15)
                while self.gap(root) < 0.0:
                    root = math.nextafter(root, t)
                return root
            t = below
        return None

    def leaves(self, lower):
        """Whether n r stays above k from r0 + lower to the top (sampled every
        0.5 m up to 2 km above sea level, where the layers are, then every 5 m)."""
        t = lower
        top = R + self.air.top - self.r0
        while t < top:
            if self.gap(t) <= 0.0:
                return False
            t += 0.0005 if self.r0 + t - R < 2.0 else 0.005
        return True


def refraction(air, h0, x):
    """The refraction (arc seconds) at apparent elevation x (rad) for an
    observer h0 km above sea level, or None where the ray does not leave, and
    the quadrature's estimate of its error (arc seconds)."""
    if abs(x) < LEAST:
        x = LEAST
    r0 = R + h0
    ray = Ray(air, r0, x)
    phi = 0.0
    lowest = 0.0
    if x < 0.0:
        turning = ray.turning_point()
        if turning is None:
            return None, 0.0  # the ground
        phi = 2.0 * ray.central_angle(turning, 0.0, True)
        lowest = turning
    if not ray.leaves(lowest + 1e-9):
        return None, 0.0
    phi += ray.central_angle(0.0, R + air.top - r0, x >= 0.0 and x < 1e-3)
    rtop = R + air.top
    phi += math.asin(ray.k / rtop) - math.asin(ray.k / (R + D))
    psi = (RIGHT - x) - math.asin(math.cos(x) * r0 / (R + D))
    rho = (phi - psi) + (math.sin(phi) - math.sin(psi)) * r0 / (R + D)
    return rho / ARCSEC, ray.error / ARCSEC


def pressure_at(air, h):
    """The hydrostatic pressure of an air at a height, kPa."""
    layer = air.layers[0]
    for candidate in air.layers:
        if h >= candidate[0]:
            layer = candidate
    return hydrostatic(layer[6], layer[4], layer[5], h - layer[0])


def write_soundings():
    """Writes each sounding as CSV, its pressures the hydrostatic ones to
    0.01 hPa, and returns the air the program builds from that CSV: the
    lowest pressure as written, the others checked only, each level's
    vapour at its written pressure."""
    airs = {}
    for name, what, surface_hpa, levels in SOUNDINGS:
        drafted = Air([(h * 0.001, t + 273.15, surface_hpa * 0.1 if i == 0 else None, td)
                       for i, (h, t, td) in enumerate(levels)])
        written = [round(pressure_at(drafted, h * 0.001) * 10.0, 2) for (h, t, td) in levels]
        with open(os.path.join(FIXTURES, "air-%s.csv" % name), "w", newline="\n") as out:
            out.write("# %s\n# written by tests/truth/make-air-refraction.py\n" % what)
            out.write("height_m,pressure_hpa,temperature_c,dew_point_c\n")
            for (h, t, td), p in zip(levels, written):
                out.write("%g,%.2f,%.1f,%s\n" % (h, p, t, "" if td is None else "%.1f" % td))
        airs[name] = Air([(h * 0.001, t + 273.15, p * 0.1, td) for (h, t, td), p in zip(levels, written)])
    return airs


def main():
    airs = write_soundings()
    airs["model"] = ModelAir()
    path = os.path.join(FIXTURES, "air-refraction.tsv")
    with open(path, "w", newline="\n") as out:
        out.write("# The refraction through the soundings air-<sounding>.csv, from an independent integration\n")
        out.write("# of the ray (tests/truth/make-air-refraction.py): arc seconds, 'none' where the ray does not\n")
        out.write("# leave the air. The observer's height is metres above sea level.\n")
        out.write("sounding\tobserver_m\tapparent_deg\trefraction_arcsec\n")
        worst = 0.0
        for name, h0, elevations in CASES:
            for deg in elevations:
                rho, error = refraction(airs[name], h0 * 0.001, deg * math.pi / 180.0)
                if error > 1e-3:
                    raise RuntimeError("%s %g m %g deg: the quadrature is off by %g arc seconds" % (name, h0, deg, error))
                worst = max(worst, error)
                cell = "none" if rho is None else "%.4f" % rho
                out.write("%s\t%g\t%g\t%s\n" % (name, h0, deg, cell))
        print("the quadrature's own error estimate: at most %.2g arc second" % worst)


if __name__ == "__main__":
    main()
