io.open("x", "w")
os.execute("true")
