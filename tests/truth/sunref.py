"""The airless sun of two independent ephemerides, for the outside-truth fixtures.

Both give the geometric sun: the apparent geocentric place of the sun's centre
(light time, aberration, precession and nutation of date), seen from the
centre of the earth, with no refraction and no parallax, turned into elevation
and azimuth with the local apparent sidereal time for the observer's latitude
and longitude. That is the airless model of the program under test, which has
no parallax either (the parallax would lower the sun by at most 8.8 arc
seconds). Universal time UT1 is taken equal to UTC (they differ by less than
0.9 s).

- PyEphem: `Sun.compute(observer)`, then `g_ra`, `g_dec` (apparent geocentric,
  of date) and `Observer.sidereal_time()` (local apparent sidereal time).
- astropy: `get_body('sun')` (GCRS, the built-in ephemeris) transformed to
  `TETE` (true equator and equinox of date), and ERFA's `gst06a` for the
  Greenwich apparent sidereal time, from UT1 = UTC and astropy's TT.
"""

import math

import ephem

TWO_PI = 2.0 * math.pi


def wrap_pi(x):
    """An angle in radians brought into [-pi, pi)."""
    return (x + math.pi) % TWO_PI - math.pi


class PyEphemSun:
    """Geocentric apparent sun from PyEphem for one observer; times are
    PyEphem dates (days from 1899-12-31 12:00 UT)."""

    def __init__(self, lat_deg, lon_deg):
        self.obs = ephem.Observer()
        self.obs.lat = math.radians(lat_deg)
        self.obs.lon = math.radians(lon_deg)
        self.obs.elevation = 0.0
        self.obs.pressure = 0.0
        self.sun = ephem.Sun()
        self.sin_phi = math.sin(math.radians(lat_deg))
        self.cos_phi = math.cos(math.radians(lat_deg))

    def hour_angle_dec(self, t):
        self.obs.date = t
        self.sun.compute(self.obs)
        return float(self.obs.sidereal_time()) - float(self.sun.g_ra), float(self.sun.g_dec)

    def elevation(self, t):
        """Elevation of the centre in degrees."""
        h, d = self.hour_angle_dec(t)
        w = self.sin_phi * math.sin(d) + self.cos_phi * math.cos(d) * math.cos(h)
        return math.degrees(math.asin(max(-1.0, min(1.0, w))))

    def hour_angle(self, t):
        return self.hour_angle_dec(t)[0]


def astropy_hour_angle_dec(jd_ut1, lon_deg, jd_tt=None):
    """Hour angle and declination (radians, numpy arrays) from astropy for
    Julian dates of UT1 (an array). Terrestrial time is jd_tt when given (UT1
    plus a delta T), otherwise astropy's own from the UT1 read as UTC (its leap
    seconds)."""
    import erfa
    import numpy as np
    from astropy.coordinates import TETE, get_body
    from astropy.time import Time

    jd_ut1 = np.asarray(jd_ut1, dtype=float)
    if jd_tt is None:
        t = Time(jd_ut1, format="jd", scale="utc")
        tt = t.tt
    else:
        tt = Time(np.asarray(jd_tt, dtype=float), format="jd", scale="tt")
        t = tt
    tete = get_body("sun", t).transform_to(TETE(obstime=t))
    gast = erfa.gst06a(jd_ut1, 0.0 * jd_ut1, tt.jd1, tt.jd2)
    ha = gast + math.radians(lon_deg) - tete.ra.rad
    return ha, tete.dec.rad


def astropy_alt_az(jd_ut1, lat_deg, lon_deg, jd_tt=None):
    """Elevation and azimuth (degrees, azimuth from north through east) of the
    centre from astropy, geocentric, for Julian dates of UT1 (an array); jd_tt
    as for astropy_hour_angle_dec."""
    import numpy as np

    ha, dec = astropy_hour_angle_dec(jd_ut1, lon_deg, jd_tt)
    phi = math.radians(lat_deg)
    w = math.sin(phi) * np.sin(dec) + math.cos(phi) * np.cos(dec) * np.cos(ha)
    alt = np.degrees(np.arcsin(np.clip(w, -1.0, 1.0)))
    y = -np.sin(ha) * np.cos(dec)
    x = np.sin(dec) * math.cos(phi) - np.cos(dec) * np.cos(ha) * math.sin(phi)
    az = np.degrees(np.arctan2(y, x)) % 360.0
    return alt, az


def versions():
    import astropy
    import erfa
    import numpy

    return "PyEphem %s, astropy %s (pyerfa %s, numpy %s)" % (
        ephem.__version__,
        astropy.__version__,
        erfa.__version__,
        numpy.__version__,
    )


def configure_astropy_offline():
    """No downloads: UT1 is given as UTC, so the earth-orientation tables are
    not needed; silence the warnings about dates outside them."""
    import warnings

    from astropy.utils import iers

    iers.conf.auto_download = False
    iers.conf.auto_max_age = None
    iers.conf.iers_degraded_accuracy = "ignore"
    from astropy.utils.exceptions import AstropyWarning

    warnings.simplefilter("ignore", AstropyWarning)
    warnings.filterwarnings("ignore", module="erfa")
    warnings.filterwarnings("ignore", message=".*dubious year.*")


def wrap_pi_array(x):
    """wrap_pi for numpy arrays."""
    import numpy as np

    return np.mod(x + math.pi, TWO_PI) - math.pi
