"""Test pictures: generator, independent reader and display-matrix model."""
