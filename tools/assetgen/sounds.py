# sounds.py -- synthesis of the seven sound effects, from oscillators, noise and simple filters.
import math

from .rng import Lcg
from .wavfile import encode_wav, info_chunk

# Levels are matched on RMS so no effect jumps out of the mix, with the peak kept between
# -6 and -3 dBFS: clicky effects end up a little quieter, sustained ones a little louder.
RMS_DBFS = -15.0
PEAK_RANGE_DBFS = (-6.0, -3.0)
TAU = 2.0 * math.pi


def noise(count, seed):
    rng = Lcg(seed)
    return [rng.signed() for _ in range(count)]


def bandpass(signal, rate, centre, q):
    """A resonant band-pass (the usual biquad), whose centre may follow a function of time."""
    out = []
    x1 = x2 = y1 = y2 = 0.0
    for n, x in enumerate(signal):
        f = centre(n / rate) if callable(centre) else centre
        w = TAU * f / rate
        alpha = math.sin(w) / (2.0 * q)
        a0 = 1.0 + alpha
        b0, b2 = alpha / a0, -alpha / a0
        a1, a2 = -2.0 * math.cos(w) / a0, (1.0 - alpha) / a0
        y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        out.append(y)
    return out


def lowpass(signal, rate, cutoff):
    k = 1.0 - math.exp(-TAU * cutoff / rate)
    out, y = [], 0.0
    for x in signal:
        y += k * (x - y)
        out.append(y)
    return out


def decay(t, tau):
    return math.exp(-t / tau)


def finish(signal, rate, fade_in=0.002, fade_out=0.004):
    """Short raised-cosine fades at both ends (no clicks), then the common level."""
    count = len(signal)
    fi, fo = max(2, int(fade_in * rate)), max(2, int(fade_out * rate))
    shaped = []
    for n, v in enumerate(signal):
        g = 1.0
        if n < fi:
            g *= 0.5 - 0.5 * math.cos(math.pi * n / fi)
        if n >= count - fo:
            g *= 0.5 - 0.5 * math.cos(math.pi * (count - 1 - n) / fo)
        shaped.append(v * g)
    peak = max(abs(v) for v in shaped) or 1.0
    rms = math.sqrt(sum(v * v for v in shaped) / count) or 1.0
    target_peak = peak * 10 ** (RMS_DBFS / 20.0) / rms
    low, high = (10 ** (d / 20.0) for d in PEAK_RANGE_DBFS)
    gain = 32767.0 * min(high, max(low, target_peak)) / peak
    return [int(round(v * gain)) for v in shaped]


def fire():
    """Launch: a thump as the hook leaves, then a whoosh of air that rises as it flies off."""
    rate, count = 22050, 8409
    hiss = bandpass(noise(count, 101), rate, lambda t: 500.0 + 9000.0 * t * t + 2400.0 * t, 2.2)
    out = []
    for n in range(count):
        t = n / rate
        swell = min(1.0, t / 0.03) * decay(t, 0.16)
        thump_f = 70.0 + 90.0 * decay(t, 0.02)
        thump = math.sin(TAU * thump_f * t) * decay(t, 0.035)
        out.append(3.0 * hiss[n] * swell + 0.6 * thump)
    return rate, finish(out, rate, 0.002, 0.02)


def extend():
    """The wire paying out: a ratchet of clicks that slow down as the spool lets go."""
    rate, count = 8000, 1587
    impulses = [0.0] * count
    t, gap, strength = 0.004, 0.009, 1.0
    while t < count / rate - 0.008:
        impulses[int(t * rate)] = strength
        t += gap
        gap *= 1.09
        strength *= 0.93
    rng = Lcg(202)
    grit = [v * (0.6 + 0.4 * rng.unit()) for v in impulses]
    body = bandpass(grit, rate, 1650.0, 14.0)
    tick = bandpass(grit, rate, 2900.0, 5.0)
    out = [b + 0.6 * k for b, k in zip(body, tick)]
    return rate, finish(out, rate, 0.001, 0.01)


def deflect():
    """The hook glancing off a wall: a short, bright metallic tick."""
    rate, count = 22050, 306
    partials = [(3170.0, 0.0045, 1.0), (4810.0, 0.0035, 0.7), (6930.0, 0.0025, 0.5), (8820.0, 0.002, 0.35)]
    hiss = noise(count, 303)
    out = []
    for n in range(count):
        t = n / rate
        v = sum(a * math.sin(TAU * f * t) * decay(t, tau) for f, tau, a in partials)
        out.append(v + 0.5 * hiss[n] * decay(t, 0.0008))
    return rate, finish(out, rate, 0.0003, 0.002)


def grab():
    """The hook biting into a ledge: a solid, low clank with a short rattle on top."""
    rate, count = 44100, 1878
    partials = [(290.0, 0.030, 1.0), (757.0, 0.020, 0.6), (1411.0, 0.012, 0.45), (2563.0, 0.007, 0.3)]
    rattle = lowpass(noise(count, 404), rate, 2500.0)
    out = []
    for n in range(count):
        t = n / rate
        v = sum(a * math.sin(TAU * f * t * (1.0 - 0.04 * t / 0.043)) * decay(t, tau) for f, tau, a in partials)
        out.append(v + 2.0 * rattle[n] * decay(t, 0.004))
    return rate, finish(out, rate, 0.0005, 0.004)


def bell(f, t, tau):
    return (math.sin(TAU * f * t) + 0.25 * math.sin(TAU * 2.76 * f * t) * decay(t, tau * 0.4)
            + 0.08 * math.sin(TAU * 5.4 * f * t) * decay(t, tau * 0.2)) * decay(t, tau)


def bonus():
    """A reward: four bell notes climbing a major chord, ringing into each other."""
    rate, count = 44100, 17403
    notes = [(1046.5, 0.0), (1318.5, 0.055), (1568.0, 0.11), (2093.0, 0.165)]
    out = []
    for n in range(count):
        t = n / rate
        v = 0.0
        for f, start in notes:
            if t >= start:
                local = t - start
                strike = min(1.0, local / 0.002)  # a 2 ms strike: soft enough not to click
                v += bell(f, local, 0.11 if f < 2000 else 0.14) * strike
        out.append(v)
    return rate, finish(out, rate, 0.001, 0.04)


def square(f, t):
    """A soft band-limited square: odd harmonics under 9 kHz."""
    v, k = 0.0, 1
    while k * f < 9000.0:
        v += math.sin(TAU * k * f * t) / k
        k += 2
    return v


def recovery():
    """A rescue: a quick three-note fanfare in a chiptune square voice, the last note wobbling."""
    rate, count = 44100, 9653
    notes = [(880.0, 0.0, 0.045), (1174.7, 0.05, 0.045), (1760.0, 0.10, 0.119)]
    out = []
    for n in range(count):
        t = n / rate
        v = 0.0
        for f, start, length in notes:
            local = t - start
            if 0.0 <= local < length:
                gate = min(1.0, local / 0.003) * min(1.0, (length - local) / 0.006)
                wobble = 1.0 + 0.012 * math.sin(TAU * 18.0 * local) if length > 0.1 else 1.0
                v += square(f * wobble, local) * gate * decay(local, 0.025 if length < 0.1 else 0.05)
        out.append(v)
    return rate, finish(out, rate, 0.001, 0.01)


def bounce():
    """The climber hitting a wall: a soft, low thud."""
    rate, count = 8000, 2000
    dust = lowpass(lowpass(noise(count, 505), rate, 350.0), rate, 350.0)
    out, phase = [], 0.0
    for n in range(count):
        t = n / rate
        f = 52.0 + 95.0 * decay(t, 0.03)
        phase += TAU * f / rate
        out.append(math.sin(phase) * decay(t, 0.06) + 2.0 * dust[n] * decay(t, 0.012))
    return rate, finish(out, rate, 0.003, 0.02)


# The three longer effects carry a short text chunk between "fmt " and "data".
SOUNDS = [
    ("sounds/fire.wav", fire, True),
    ("sounds/extend.wav", extend, False),
    ("sounds/deflect.wav", deflect, False),
    ("sounds/grab.wav", grab, False),
    ("sounds/bonus.wav", bonus, True),
    ("sounds/recovery.wav", recovery, True),
    ("sounds/bounce.wav", bounce, False),
]


def all_files():
    for name, make, tagged in SOUNDS:
        rate, samples = make()
        extra = b""
        if tagged:
            title = name.split("/")[1].split(".")[0]
            extra = info_chunk([("INAM", title), ("ISFT", "Skyhook Tower asset generator")])
        yield name, encode_wav(samples, rate, extra)
