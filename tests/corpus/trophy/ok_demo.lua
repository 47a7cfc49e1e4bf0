-- The demo's trophies: one of each way progress is counted.
Trophy {
    ID = "FirstGuest",
    Name = "First guest",
    GainedDescription = "You served your first guest.",
    NotGainedDescription = "Serve your first guest.",
    Kind = "Normal",
    Points = 10,
    Hidden = false,
    Progress = { Type = "Simple" },
}

Trophy {
    ID = "HundredGuests",
    Name = "Full house",
    GainedDescription = "You served a hundred guests.",
    NotGainedDescription = "Serve a hundred guests.",
    Kind = "Normal",
    Points = 25,
    Hidden = false,
    Progress = { Type = "Number", Min = 0, Max = 100 },
}

Trophy {
    ID = "AllRooms",
    Name = "Every room",
    GainedDescription = "Every kind of room has had a guest.",
    NotGainedDescription = "Give every kind of room a guest.",
    Kind = "Normal",
    Points = 50,
    Hidden = true,
    Progress = { Type = "List", "Single", "Double", "Suite" },
}
