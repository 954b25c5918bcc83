# rng.py -- a tiny fixed random sequence, so the art and sounds never change between runs or Pythons.


class Lcg:
    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        # Numerical Recipes' 32-bit linear congruential step; the upper bits are the useful ones.
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state >> 8

    def unit(self):
        """A float in [0, 1)."""
        return self.next() / float(1 << 24)

    def between(self, low, high):
        """An integer in [low, high], both ends included."""
        return low + self.next() % (high - low + 1)

    def signed(self):
        """A float in [-1, 1)."""
        return 2.0 * self.unit() - 1.0
