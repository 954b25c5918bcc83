# assetgen -- the drawing and synthesis code behind tools/make_assets.py.
